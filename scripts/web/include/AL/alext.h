/* The browser's OpenAL (emscripten's) has no extension header. The game asks at run time
   whether each extension is there; these are the names it compiles against, with the values
   of OpenAL Soft's header. */
#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_FLOAT_SOFT 0x1406
#define ALC_STEREO_SOFT 0x1501
typedef ALCdevice*(*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef void(*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
typedef void(*LPALCDEVICEPAUSESOFT)(ALCdevice* device);
typedef void(*LPALCDEVICERESUMESOFT)(ALCdevice* device);
