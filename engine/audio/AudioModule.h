#pragma once

namespace gh {

class Runtime;

// Registers AudioSource, the AudioClip loader and the audio service: OpenAL on a real
// device, or the null backend when headless or when no device opens (a warning, not an
// error).
void installAudio(Runtime& runtime);

}  // namespace gh
