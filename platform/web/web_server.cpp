#include "platform/web/web_server.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>  // before Asio, whose coroutine header needs it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "platform/web/web_page.h"
#include "platform/web/web_protocol.h"

namespace dos::web {

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
namespace fs = std::filesystem;

// What waits for a session to take from its page before keys are dropped.
constexpr size_t kMaxToSession = 4096;
// What waits for a page to take before the session's output waits.
constexpr size_t kMaxToPage = 1 << 20;
// The largest message a session sends (a download).
constexpr uint32_t kMaxFromSession = 8 << 20;
constexpr auto kKillAfter = std::chrono::seconds(1);
constexpr auto kRequestTime = std::chrono::seconds(30);

extern "C" char** environ;

class Session;

struct Server {
  Server(const WebSettings& s, const std::string& exe, const std::vector<std::string>& a)
      : settings(s), program(exe), args(a) {}
  WebSettings settings;
  std::string program;
  std::vector<std::string> args;
  fs::path sessions;      // the sessions' folders
  fs::path start_folder;  // where the server was started: the data files
  net::io_context ioc;
  std::map<pid_t, std::pair<std::weak_ptr<Session>, fs::path>> running;
  unsigned long next_number = 0;
  bool Full() const { return static_cast<int>(running.size()) >= settings.readers; }
  void Reap();
};

// One reader: the page's WebSocket and the session's process.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Server& server, tcp::socket socket)
      : server_(server), ws_(std::move(socket)), child_(server.ioc), kill_timer_(server.ioc) {}

  void Start(http::request<http::string_body> req);
  void ProcessEnded() { exited_ = true; }

 private:
  bool Spawn(std::string& why);
  void ReadPage();
  void ReadSession();
  void ToPage(std::string msg);
  void WritePage();
  void ToSession(std::string_view msg);
  void WriteSession();
  void Leave();
  void CloseSocket();

  Server& server_;
  websocket::stream<beast::tcp_stream> ws_;
  net::posix::stream_descriptor child_;
  net::steady_timer kill_timer_;
  pid_t pid_ = -1;
  bool exited_ = false, left_ = false, page_closed_ = false, session_gone_ = false;
  beast::flat_buffer page_in_;
  std::array<uint8_t, 4> head_{};
  std::string body_;
  std::deque<std::string> to_page_;
  size_t to_page_bytes_ = 0;
  bool page_writing_ = false, session_reading_ = false;
  std::string to_session_, session_out_;
  bool session_writing_ = false;
};

void Session::Start(http::request<http::string_body> req) {
  ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  ws_.read_message_max(kMaxPageMessage);
  ws_.binary(true);
  std::string why;
  if (!Spawn(why)) {
    std::fprintf(stderr, "web: cannot start a session: %s\n", why.c_str());
    return;  // the socket closes with this object
  }
  ws_.async_accept(req, [self = shared_from_this()](beast::error_code ec) {
    if (ec) return self->Leave();
    self->ReadPage();
    self->ReadSession();
  });
}

bool Session::Spawn(std::string& why) {
  fs::path folder = server_.sessions / ("session-" + std::to_string(++server_.next_number));
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (!fs::create_directory(folder, ec) || ec) {
    why = "cannot make the folder " + folder.string();
    return false;
  }
  fs::permissions(folder, fs::perms::owner_all, ec);
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
    why = "no socket";
    fs::remove_all(folder, ec);
    return false;
  }
  // Everything the new process needs, made before it is forked.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string_view v(*e);
    if (v.starts_with("DOSHOST=") || v.starts_with("DOSHOST_WEB_FD=") ||
        v.starts_with("DOSHOST_WEB_DATA="))
      continue;
    env.emplace_back(v);
  }
  env.push_back("DOSHOST=web-session");
  env.push_back("DOSHOST_WEB_FD=3");
  env.push_back("DOSHOST_WEB_DATA=" + server_.start_folder.string());
  std::vector<char*> envp, argv;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string program = server_.program;
  argv.push_back(program.data());
  for (std::string& a : server_.args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string where = folder.string();
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGHUP);
    if (::getppid() != parent) ::_exit(127);
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::dup2(sv[1], 3) != 3) ::_exit(127);
    if (sv[1] == 3) ::fcntl(3, F_SETFD, 0);
    ::close_range(4, ~0U, 0);
    int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null >= 0) ::dup2(null, 0);
    if (::chdir(where.c_str()) != 0) ::_exit(127);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(sv[1]);
  if (pid < 0) {
    ::close(sv[0]);
    fs::remove_all(folder, ec);
    why = "cannot fork";
    return false;
  }
  pid_ = pid;
  child_.assign(sv[0]);
  server_.running[pid] = {weak_from_this(), folder};
  return true;
}

void Session::ReadPage() {
  ws_.async_read(page_in_, [self = shared_from_this()](beast::error_code ec, size_t) {
    if (ec) return self->Leave();
    std::string msg = beast::buffers_to_string(self->page_in_.data());
    self->page_in_.consume(self->page_in_.size());
    self->ToSession(msg);
    self->ReadPage();
  });
}

void Session::ToSession(std::string_view msg) {
  if (session_gone_ || msg.empty() || msg.size() > kMaxPageMessage) return;
  if (to_session_.size() + session_out_.size() + 1 + msg.size() > kMaxToSession) return;
  to_session_ += static_cast<char>(msg.size());
  to_session_ += msg;
  WriteSession();
}

void Session::WriteSession() {
  if (session_writing_ || to_session_.empty() || session_gone_) return;
  session_writing_ = true;
  session_out_.swap(to_session_);
  net::async_write(child_, net::buffer(session_out_),
                   [self = shared_from_this()](beast::error_code ec, size_t) {
                     self->session_writing_ = false;
                     self->session_out_.clear();
                     if (ec) return;  // the session's end shows on its reading side
                     self->WriteSession();
                   });
}

// The session's messages, each to the page as it is; the session waits
// while the page has much to take.
void Session::ReadSession() {
  if (session_reading_ || session_gone_ || to_page_bytes_ > kMaxToPage) return;
  session_reading_ = true;
  net::async_read(child_, net::buffer(head_),
                  [self = shared_from_this()](beast::error_code ec, size_t) {
                    uint32_t n = 0;
                    for (int i = 3; i >= 0; --i) n = (n << 8) | self->head_[static_cast<size_t>(i)];
                    if (ec || n == 0 || n > kMaxFromSession) {
                      self->session_reading_ = false;
                      self->session_gone_ = true;
                      self->CloseSocket();
                      if (self->to_page_.empty() && !self->page_writing_) self->Leave();
                      return;
                    }
                    self->body_.resize(n);
                    net::async_read(self->child_, net::buffer(self->body_),
                                    [self](beast::error_code ec2, size_t) {
                                      self->session_reading_ = false;
                                      if (ec2) {
                                        self->session_gone_ = true;
                                        self->CloseSocket();
                                        if (self->to_page_.empty() && !self->page_writing_)
                                          self->Leave();
                                        return;
                                      }
                                      self->ToPage(std::move(self->body_));
                                      self->ReadSession();
                                    });
                  });
}

void Session::ToPage(std::string msg) {
  if (page_closed_) return;
  to_page_bytes_ += msg.size();
  to_page_.push_back(std::move(msg));
  WritePage();
}

void Session::WritePage() {
  if (page_writing_ || page_closed_) return;
  if (to_page_.empty()) {
    if (session_gone_) Leave();
    return;
  }
  page_writing_ = true;
  ws_.async_write(net::buffer(to_page_.front()),
                  [self = shared_from_this()](beast::error_code ec, size_t) {
                    self->page_writing_ = false;
                    self->to_page_bytes_ -= self->to_page_.front().size();
                    self->to_page_.pop_front();
                    if (ec) return self->Leave();
                    self->ReadSession();
                    self->WritePage();
                  });
}

void Session::CloseSocket() {
  beast::error_code ignored;
  if (child_.is_open()) child_.close(ignored);
}

// The reader has gone, or the session has: the page's socket closes, the
// session's socket too (the session ends on it), and a session that has not
// ended a second later is killed.
void Session::Leave() {
  if (left_) return;
  left_ = true;
  session_gone_ = true;
  CloseSocket();
  if (!page_closed_) {
    page_closed_ = true;
    ws_.async_close(websocket::close_code::normal,
                    [self = shared_from_this()](beast::error_code) {});
  }
  if (pid_ > 0 && !exited_) {
    kill_timer_.expires_after(kKillAfter);
    kill_timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec && !self->exited_) ::kill(self->pid_, SIGKILL);
    });
  }
}

void Server::Reap() {
  for (;;) {
    int status = 0;
    pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid <= 0) return;
    auto it = running.find(pid);
    if (it == running.end()) continue;
    if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
      std::fprintf(stderr, "web: session %d ended by signal %d\n", pid, WTERMSIG(status));
    if (auto s = it->second.first.lock()) s->ProcessEnded();
    std::error_code ec;
    fs::remove_all(it->second.second, ec);
    running.erase(it);
  }
}

// One HTTP connection: the page, or the upgrade to a session's WebSocket.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  HttpConnection(Server& server, tcp::socket socket)
      : server_(server), stream_(std::move(socket)) {}
  void Read();

 private:
  void Handle();
  void Reply(http::status status, std::string body, bool keep_alive);
  bool OriginAllowed(const http::request<http::string_body>& req) const;

  Server& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> response_;
};

void HttpConnection::Read() {
  parser_.emplace();
  parser_->header_limit(8192);
  parser_->body_limit(1024);
  stream_.expires_after(kRequestTime);
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this()](beast::error_code ec, size_t) {
                     if (ec) {
                       beast::error_code ignored;
                       self->stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
                       return;
                     }
                     self->Handle();
                   });
}

bool HttpConnection::OriginAllowed(const http::request<http::string_body>& req) const {
  std::string origin(req[http::field::origin]);
  std::string host(req[http::field::host]);
  if (origin.empty()) return false;
  if (!host.empty() && (origin == "http://" + host || origin == "https://" + host)) return true;
  std::string_view list = server_.settings.origins;
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view one = list.substr(0, comma);
    while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
    while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
    if (!one.empty() && one == origin) return true;
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return false;
}

void HttpConnection::Handle() {
  auto req = parser_->release();
  std::string target(req.target());
  if (websocket::is_upgrade(req)) {
    if (target != "/ws") return Reply(http::status::not_found, "Not found.\n", false);
    if (!OriginAllowed(req))
      return Reply(http::status::forbidden, "This page may not open a session.\n", false);
    if (server_.Full())
      return Reply(http::status::service_unavailable, FullText(server_.settings.readers), false);
    stream_.expires_never();
    auto session = std::make_shared<Session>(server_, stream_.release_socket());
    session->Start(std::move(req));
    return;
  }
  if (req.method() != http::verb::get && req.method() != http::verb::head)
    return Reply(http::status::method_not_allowed, "Only GET.\n", false);
  if (target != "/" && !target.starts_with("/?"))
    return Reply(http::status::not_found, "Not found.\n", req.keep_alive());
  if (server_.Full())
    return Reply(http::status::service_unavailable, FullPage(server_.settings.readers),
                 req.keep_alive());
  Reply(http::status::ok, Page(), req.keep_alive());
}

void HttpConnection::Reply(http::status status, std::string body, bool keep_alive) {
  response_ = {};
  response_.result(status);
  response_.version(11);
  const bool html = body.starts_with("<!DOCTYPE");
  response_.set(http::field::content_type,
                html ? "text/html; charset=utf-8" : "text/plain; charset=utf-8");
  response_.set(http::field::cache_control, "no-store");
  response_.set("X-Content-Type-Options", "nosniff");
  if (html) response_.set("Content-Security-Policy", kContentSecurityPolicy);
  response_.body() = std::move(body);
  response_.keep_alive(keep_alive);
  response_.prepare_payload();
  http::async_write(stream_, response_,
                    [self = shared_from_this(), keep_alive](beast::error_code ec, size_t) {
                      if (!ec && keep_alive) return self->Read();
                      beast::error_code ignored;
                      self->stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
                    });
}

void Accept(Server& server, tcp::acceptor& acceptor) {
  acceptor.async_accept([&server, &acceptor](beast::error_code ec, tcp::socket socket) {
    if (!ec) std::make_shared<HttpConnection>(server, std::move(socket))->Read();
    Accept(server, acceptor);
  });
}

bool ParseAddress(const std::string& text, tcp::endpoint& out) {
  size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = text.substr(0, colon), port = text.substr(colon + 1);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  beast::error_code ec;
  net::ip::address address = net::ip::make_address(host, ec);
  char* end = nullptr;
  long p = std::strtol(port.c_str(), &end, 10);
  if (ec || port.empty() || *end || p < 0 || p > 65535) return false;
  out = tcp::endpoint(address, static_cast<unsigned short>(p));
  return true;
}

}  // namespace

int RunWebServer(const WebSettings& settings, const std::string& program,
                 const std::vector<std::string>& args) {
  Server server(settings, program, args);
  std::error_code fec;
  server.start_folder = fs::current_path(fec);
  server.sessions = fs::absolute(settings.sessions_folder, fec);
  fs::create_directories(server.sessions, fec);
  if (fec || !fs::is_directory(server.sessions)) {
    std::fprintf(stderr, "The web server cannot make its sessions folder %s.\n",
                 settings.sessions_folder.c_str());
    return 1;
  }
  // Folders a server before this one left behind.
  for (const auto& entry : fs::directory_iterator(server.sessions, fec))
    if (entry.path().filename().string().starts_with("session-")) fs::remove_all(entry.path(), fec);
  tcp::endpoint endpoint;
  if (!ParseAddress(settings.address, endpoint)) {
    std::fprintf(stderr, "DOSHOST_WEB_ADDRESS is not an address and port: %s\n",
                 settings.address.c_str());
    return 1;
  }
  ::signal(SIGPIPE, SIG_IGN);
  tcp::acceptor acceptor(server.ioc);
  beast::error_code ec;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    std::fprintf(stderr, "The web server cannot listen on %s: %s.\n", settings.address.c_str(),
                 ec.message().c_str());
    return 1;
  }
  tcp::endpoint bound = acceptor.local_endpoint(ec);
  std::printf("Serving the magazine at http://%s:%u/ (up to %d readers)\n",
              bound.address().to_string().c_str(), bound.port(), settings.readers);
  std::fflush(stdout);
  net::signal_set children(server.ioc, SIGCHLD);
  std::function<void()> watch_children = [&] {
    children.async_wait([&](beast::error_code e, int) {
      if (e) return;
      server.Reap();
      watch_children();
    });
  };
  watch_children();
  net::signal_set ends(server.ioc, SIGINT, SIGTERM, SIGHUP);
  int code = 0;
  ends.async_wait([&](beast::error_code e, int sig) {
    if (e) return;
    code = 128 + sig;
    server.ioc.stop();
  });
  Accept(server, acceptor);
  server.ioc.run();
  // The sessions end with the server.
  for (auto& [pid, session] : server.running) ::kill(pid, SIGTERM);
  for (auto& [pid, session] : server.running) {
    int status;
    ::waitpid(pid, &status, 0);
    fs::remove_all(session.second, fec);
  }
  return code;
}

}  // namespace dos::web
