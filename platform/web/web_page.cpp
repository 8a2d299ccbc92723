#include "platform/web/web_page.h"

#include "platform/core/vga_fonts.h"
#include "platform/render/picture.h"
#include "platform/render/render.h"
#include "platform/web/web_session_host.h"

namespace dos::web {

namespace {

// The page; @FONT@, @BLINK_MS@, @CELL_W@, @CELL_H@, @COLS@ and @ROWS@ are
// filled in from the machine's own facts.
constexpr char kPage[] = R"PAGE(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>GLiX e-magazine</title>
<style>
html, body { margin: 0; height: 100%; background: #000; color: #aaa; font: 14px sans-serif; overflow: hidden; }
#view { position: absolute; inset: 0 0 62px 0; display: flex; align-items: center; justify-content: center; }
#screen { image-rendering: pixelated; image-rendering: crisp-edges; display: block; }
#keys { position: absolute; left: 0; right: 0; bottom: 0; height: 44px; display: flex; gap: 4px;
        justify-content: center; align-items: center; }
#keys button { background: #222; color: #ddd; border: 1px solid #555; border-radius: 4px; min-width: 44px; height: 36px; font: 14px monospace; touch-action: manipulation; }
#sound { position: absolute; left: 0; right: 0; bottom: 44px; text-align: center; font-size: 12px; color: #888; }
#note { position: absolute; left: 50%; top: 40%; transform: translate(-50%, -50%); background: #00a; color: #fff;
        padding: 12px 20px; border: 2px solid #fff; font: 16px monospace; display: none; text-align: center; }
</style></head>
<body>
<div id="view"><canvas id="screen" width="720" height="400"></canvas></div>
<div id="sound">Sound starts with your first key or click.</div>
<div id="note"></div>
<div id="keys">
<button data-code="Escape">Esc</button><button data-code="ArrowUp">&uarr;</button><button data-code="ArrowDown">&darr;</button>
<button data-code="PageUp">PgUp</button><button data-code="PageDown">PgDn</button><button data-code="Enter">Enter</button>
<button data-code="KeyX" data-key="x">X</button><button data-code="KeyQ" data-key="q">Q</button>
</div>
<script>
"use strict";
const FONT = Uint8Array.from(atob("@FONT@"), c => c.charCodeAt(0));
const BLINK_MS = @BLINK_MS@, CELL_W = @CELL_W@, CELL_H = @CELL_H@, COLS = @COLS@, ROWS = @ROWS@;
const canvas = document.getElementById("screen"), ctx = canvas.getContext("2d", { alpha: false });
// What tests and benchmarks read: counts, the sound's loudest sample, and
// with `trace` an array, the colour of pixel `tracePixel` at every frame.
const glix = window.glix = { messages: 0, bytes: 0, frames: 0, counts: {}, largest: {}, typeBytes: {}, audioPeak: 0, audioFrames: 0, ended: "",
                             holdBlink: null, firstFrameMs: -1, trace: null, tracePixel: 0, snapped: "" };
let text = true, width = 80, height = 25, aspectW = 4, aspectH = 3;
const dac = new Uint32Array(256);          // as ImageData words (A B G R)
const cells = new Uint8Array(COLS * ROWS * 4);
let cursor = { shown: false, x: 0, y: 0, first: 0, last: 0 };
let pixels = new Uint8Array(0);
let image = ctx.createImageData(720, 400), words = new Uint32Array(image.data.buffer);
let blinkOn = true;

function blinkPhase() { return glix.holdBlink !== null ? glix.holdBlink : Math.floor(performance.now() / BLINK_MS) % 2 === 0; }

function fit() {
  const view = document.getElementById("view");
  const w = view.clientWidth, h = view.clientHeight;
  let cw = w, ch = Math.floor(w * aspectH / aspectW);
  if (ch > h) { ch = h; cw = Math.floor(h * aspectW / aspectH); }
  canvas.style.width = cw + "px"; canvas.style.height = ch + "px";
}
window.addEventListener("resize", fit);

function setMode(isText, w, h, aw, ah) {
  text = isText; width = w; height = h; aspectW = aw; aspectH = ah;
  const pw = text ? COLS * CELL_W : w, ph = text ? ROWS * CELL_H : h;
  canvas.width = pw; canvas.height = ph;
  image = ctx.createImageData(pw, ph); words = new Uint32Array(image.data.buffer);
  if (text) { cells.fill(0); cursor.shown = false; } else pixels = new Uint8Array(w * h);
  fit();
}

function drawCell(i) {
  const ch = cells[4 * i], fg = dac[cells[4 * i + 1]], bg = dac[cells[4 * i + 2]];
  const hidden = cells[4 * i + 3] && !blinkOn, line = ch >= 0xC0 && ch <= 0xDF;
  const pw = COLS * CELL_W, col = i % COLS, row = (i - col) / COLS;
  let at = row * CELL_H * pw + col * CELL_W;
  for (let y = 0; y < CELL_H; ++y, at += pw) {
    const bits = hidden ? 0 : FONT[ch * CELL_H + y];
    for (let x = 0; x < 8; ++x) words[at + x] = (bits & (0x80 >> x)) ? fg : bg;
    words[at + 8] = (line && (bits & 1)) ? fg : bg;
  }
  if (cursor.shown && blinkOn && i === cursor.y * COLS + cursor.x) {
    for (let y = cursor.first; y <= cursor.last; ++y)
      words.fill(fg, (row * CELL_H + y) * pw + col * CELL_W, (row * CELL_H + y) * pw + col * CELL_W + CELL_W);
  }
}

function drawAll() {
  if (text) { for (let i = 0; i < COLS * ROWS; ++i) drawCell(i); }
  else { for (let i = 0; i < pixels.length; ++i) words[i] = dac[pixels[i]]; }
  show();
}

function show() {
  ctx.putImageData(image, 0, 0);
  glix.frames++;
  if (glix.trace) glix.trace.push(words[glix.tracePixel] & 0xFFFFFF);
  if (glix.firstFrameMs < 0) glix.firstFrameMs = performance.now();
}

setInterval(() => {
  const phase = blinkPhase();
  if (phase === blinkOn || !text) return;
  blinkOn = phase;
  let any = false;
  for (let i = 0; i < COLS * ROWS; ++i) if (cells[4 * i + 3]) { drawCell(i); any = true; }
  if (cursor.shown) { drawCell(cursor.y * COLS + cursor.x); any = true; }
  if (any) show();
}, 20);

async function inflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

const u16 = (b, at) => b[at] | (b[at + 1] << 8);

async function handle(b) {
  glix.messages++; glix.bytes += b.length; glix.counts[b[0]] = (glix.counts[b[0]] || 0) + 1;
  glix.largest[b[0]] = Math.max(glix.largest[b[0]] || 0, b.length);
  glix.typeBytes[b[0]] = (glix.typeBytes[b[0]] || 0) + b.length;
  switch (b[0]) {
    case 1: setMode(b[1] === 1, u16(b, 2), u16(b, 4), b[6], b[7]); break;
    case 2: {
      for (let i = 0, e = b[1]; 2 + 3 * i + 2 < b.length && e + i < 256; ++i)
        dac[e + i] = 0xFF000000 | (b[4 + 3 * i] << 16) | (b[3 + 3 * i] << 8) | b[2 + 3 * i];
      drawAll(); break;
    }
    case 9: {
      for (let at = 1; at + 4 <= b.length; at += 4)
        dac[b[at]] = 0xFF000000 | (b[at + 3] << 16) | (b[at + 2] << 8) | b[at + 1];
      drawAll(); break;
    }
    case 3: {
      const old = cursor.y * COLS + cursor.x;
      cursor = { shown: b[1] === 1, x: b[2], y: b[3], first: b[4], last: b[5] };
      const runs = await inflate(b.subarray(6));
      for (let at = 0; at + 4 <= runs.length;) {
        const start = u16(runs, at), count = u16(runs, at + 2);
        at += 4;
        cells.set(runs.subarray(at, at + 4 * count), 4 * start);
        for (let i = 0; i < count; ++i) drawCell(start + i);
        at += 4 * count;
      }
      drawCell(old); drawCell(cursor.y * COLS + cursor.x);
      show(); break;
    }
    case 4: {
      const first = u16(b, 1), rows = u16(b, 3);
      const data = await inflate(b.subarray(5));
      pixels.set(data.subarray(0, rows * width), first * width);
      for (let i = first * width, end = (first + rows) * width; i < end; ++i) words[i] = dac[pixels[i]];
      show(); break;
    }
    case 5: audio.push(b); break;
    case 6: {
      const name = new TextDecoder().decode(b.subarray(2, 2 + b[1]));
      const url = URL.createObjectURL(new Blob([b.subarray(2 + b[1])], { type: "application/octet-stream" }));
      const a = document.createElement("a");
      a.href = url; a.download = name; document.body.appendChild(a); a.click(); a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
      break;
    }
    case 7: glix.ended = new TextDecoder().decode(b.subarray(1)); note(glix.ended); break;
    case 8:  // a test's picture: the page holds still until it is let go
      glix.snapped = new TextDecoder().decode(b.subarray(1));
      await new Promise((resolve) => { glix.release = () => { glix.snapped = ""; resolve(); }; });
      break;
  }
}

function note(what) { const n = document.getElementById("note"); n.textContent = what; n.style.display = "block"; }

// The music: samples into a ring buffer that an AudioWorklet plays.
const WORKLET = `
class Ring extends AudioWorkletProcessor {
  constructor() {
    super();
    this.size = sampleRate * 2; this.left = new Float32Array(this.size); this.right = new Float32Array(this.size);
    this.read = 0; this.count = 0; this.playing = false; this.pos = 0; this.peak = 0; this.frames = 0; this.ticks = 0;
    this.port.onmessage = (e) => {
      const { ch, rate, data } = e.data, n = data.length / ch, step = rate / sampleRate;
      for (; this.pos < n; this.pos += step) {
        const i = Math.floor(this.pos);
        if (this.count === this.size) { this.read = (this.read + 1) % this.size; this.count--; }
        const w = (this.read + this.count) % this.size;
        this.left[w] = data[i * ch] / 32768; this.right[w] = data[i * ch + ch - 1] / 32768; this.count++;
      }
      this.pos -= n;
      // A buffer far ahead (the clocks drift apart) is brought back.
      const most = Math.floor(sampleRate * 0.4);
      if (this.count > most) { this.read = (this.read + this.count - most) % this.size; this.count = most; }
    };
  }
  process(inputs, outputs) {
    const out = outputs[0], l = out[0], r = out[1] || out[0];
    if (!this.playing && this.count >= sampleRate * 0.06) this.playing = true;
    for (let i = 0; i < l.length; ++i) {
      if (this.playing && this.count > 0) {
        l[i] = this.left[this.read]; r[i] = this.right[this.read];
        this.read = (this.read + 1) % this.size; this.count--;
        this.peak = Math.max(this.peak, Math.abs(l[i]), Math.abs(r[i])); this.frames++;
      } else { l[i] = 0; r[i] = 0; this.playing = false; }
    }
    if (++this.ticks % 32 === 0) { this.port.postMessage({ peak: this.peak, frames: this.frames }); }
    return true;
  }
}
registerProcessor("glix-ring", Ring);`;

const audio = {
  node: null, starting: false,
  async start() {
    if (this.starting) return;
    this.starting = true;
    try {
      const context = new AudioContext({ latencyHint: "interactive" });
      const url = URL.createObjectURL(new Blob([WORKLET], { type: "text/javascript" }));
      await context.audioWorklet.addModule(url);
      this.node = new AudioWorkletNode(context, "glix-ring", { outputChannelCount: [2] });
      this.node.port.onmessage = (e) => { glix.audioPeak = Math.max(glix.audioPeak, e.data.peak); glix.audioFrames = e.data.frames; };
      this.node.connect(context.destination);
      await context.resume();
      const ms = Math.round(1000 * (context.baseLatency || 0) + @LEAD_MS@);
      document.getElementById("sound").textContent = "Sound on (about " + ms + " ms behind the picture).";
      send(new Uint8Array([3]));
    } catch (e) {
      document.getElementById("sound").textContent = "No sound in this browser.";
    }
  },
  push(b) {
    if (!this.node) return;
    const ch = b[1], rate = b[2] | (b[3] << 8) | (b[4] << 16) | (b[5] * 16777216);
    const data = new Int16Array(b.buffer.slice(b.byteOffset + 6, b.byteOffset + b.length));
    this.node.port.postMessage({ ch, rate, data }, [data.buffer]);
  },
};

// The keys, by their place on the keyboard.
let socket = null;
glix.snap = () => send(new Uint8Array([5]));
function send(bytes) { if (socket && socket.readyState === 1) socket.send(bytes); }
const encoder = new TextEncoder();
function keyDown(code, key, shift, alt, ctrl, numLock) {
  const c = encoder.encode(code), t = key && [...key].length === 1 ? encoder.encode(key) : new Uint8Array(0);
  const mods = (shift ? 1 : 0) | (alt ? 2 : 0) | (ctrl ? 4 : 0) | (numLock ? 8 : 0);
  const m = new Uint8Array(3 + c.length + t.length);
  m[0] = 1; m[1] = mods; m[2] = c.length; m.set(c, 3); m.set(t, 3 + c.length);
  if (m.length <= 64) send(m);
}
function keyUp(code) { const c = encoder.encode(code), m = new Uint8Array(1 + c.length); m[0] = 2; m.set(c, 1); send(m); }
// Keys left to the browser: reloading, full screen, its tools, and its Ctrl-keys.
const BROWSER_KEYS = new Set(["F5", "F11", "F12"]);
const CTRL_KEYS = new Set(["KeyC", "BracketLeft", "Pause", "ArrowLeft", "ArrowRight", "Home", "End", "PageUp", "PageDown"]);
document.addEventListener("keydown", (e) => {
  audio.start();
  if (e.metaKey || e.isComposing || BROWSER_KEYS.has(e.code)) return;
  const ctrl = e.ctrlKey && !e.getModifierState("AltGraph"), alt = e.altKey && !e.getModifierState("AltGraph");
  if (ctrl && !alt && !CTRL_KEYS.has(e.code)) return;
  e.preventDefault();
  keyDown(e.code, e.key, e.shiftKey, alt, ctrl, e.getModifierState("NumLock"));
});
document.addEventListener("keyup", (e) => { if (!BROWSER_KEYS.has(e.code)) { keyUp(e.code); e.preventDefault(); } });
window.addEventListener("blur", () => send(new Uint8Array([4])));
document.addEventListener("pointerdown", () => audio.start());
for (const b of document.querySelectorAll("#keys button")) {
  b.addEventListener("pointerdown", (e) => { e.preventDefault(); keyDown(b.dataset.code, b.dataset.key || "", false, false, false, false); });
  b.addEventListener("pointerup", () => keyUp(b.dataset.code));
}

function connect() {
  const where = location.pathname.replace(/[^/]*$/, "") + "ws";
  socket = new WebSocket((location.protocol === "https:" ? "wss://" : "ws://") + location.host + where);
  socket.binaryType = "arraybuffer";
  let chain = Promise.resolve(), opened = false;
  socket.onopen = () => { opened = true; };
  socket.onmessage = (e) => { const b = new Uint8Array(e.data); chain = chain.then(() => handle(b)); };
  socket.onclose = () => chain.then(() => {
    glix.closed = true;
    if (!glix.ended) note(opened ? "The connection to the magazine was closed." :
                                   "The magazine could not be opened: every reader's place may be taken. Try again later.");
  });
}
fit();
connect();
</script></body></html>
)PAGE";

constexpr char kFull[] = R"PAGE(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>GLiX e-magazine</title></head>
<body style="background:#000;color:#aaa;font:16px monospace;text-align:center;padding-top:20%">
<p id="full">@TEXT@</p></body></html>
)PAGE";

std::string Base64(const uint8_t* data, size_t n) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < n; i += 3) {
    uint32_t v = uint32_t{data[i]} << 16;
    if (i + 1 < n) v |= uint32_t{data[i + 1]} << 8;
    if (i + 2 < n) v |= data[i + 2];
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < n ? kDigits[(v >> 6) & 63] : '=';
    out += i + 2 < n ? kDigits[v & 63] : '=';
  }
  return out;
}

void Fill(std::string& page, const std::string& mark, const std::string& value) {
  for (size_t at = page.find(mark); at != std::string::npos;
       at = page.find(mark, at + value.size()))
    page.replace(at, mark.size(), value);
}

}  // namespace

const std::string& Page() {
  static const std::string page = [] {
    std::string p = kPage;
    Fill(p, "@FONT@", Base64(kVgaFont8x16, sizeof kVgaFont8x16));
    Fill(p, "@BLINK_MS@", std::to_string(static_cast<double>(kBlinkHalfUs) / 1000.0));
    Fill(p, "@CELL_W@", std::to_string(kTextCellWidth));
    Fill(p, "@CELL_H@", std::to_string(kTextCellHeight));
    Fill(p, "@COLS@", std::to_string(kColumns));
    Fill(p, "@ROWS@", std::to_string(kRows));
    Fill(p, "@LEAD_MS@", std::to_string(kAudioLeadUs / 1000));
    return p;
  }();
  return page;
}

std::string FullText(int readers) {
  return "All " + std::to_string(readers) +
         " places for readers are taken just now. Please come back in a little while.";
}

std::string FullPage(int readers) {
  std::string p = kFull;
  Fill(p, "@TEXT@", FullText(readers));
  return p;
}

}  // namespace dos::web
