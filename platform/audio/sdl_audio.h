// Sound out through SDL2's audio subsystem alone: no window is needed, so the
// terminal host plays sound the same way the window host does.
//
// One device carries the program's stream (the FM music) and the PC
// speaker's tones, mixed: a tone is a square wave over whatever the stream
// plays.
#pragma once

#include "platform/core/host.h"

namespace dos {

// Opens the default output device for 16-bit signed stereo at rate_hz and pulls
// frames from source (on SDL's audio thread) until SdlAudioClose. Returns false,
// without a message, when there is no device or the open fails. Opening again
// closes the previous stream first.
bool SdlAudioOpen(AudioSource source, void* user, int rate_hz);

// The same, with the device opened on a thread of its own: the caller goes on
// at once (opening takes a tenth of a second and more where there is no
// sound card, which the program's clock must not lose). The source is pulled
// once the device is open; nothing happens when there is none. False only
// for no source: whether a device opens is not known yet.
bool SdlAudioOpenInBackground(AudioSource source, void* user, int rate_hz);

// Stops the stream (once a background open has finished) and releases the
// device; when it returns, the source is no longer called. Harmless when
// nothing is open.
void SdlAudioClose();

// The speaker: a tone of frequency_hz for duration_ms, on the open device or
// on one opened for it. False when there is no sound device.
bool SdlAudioTone(int frequency_hz, int duration_ms);

}  // namespace dos
