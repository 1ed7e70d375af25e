// OpenAL Soft, the mixer, and libsndfile, the decoder of sampled sound,
// loaded when a game first mixes or decodes a sound (see
// Platform_OnDemand.h): a game without sounds, or a headless one that plays
// none, does not load them. The functions the audio layer calls, typed from
// the libraries' own headers. Only the audio modules include this.
#pragma once

#ifndef AL_ALEXT_PROTOTYPES
#define AL_ALEXT_PROTOTYPES
#endif
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <sndfile.h>

#include <string>

namespace brixel::platform {

#define BRIXEL_OPENAL_FUNCTIONS(X) \
  X(alAuxiliaryEffectSlotf)        \
  X(alAuxiliaryEffectSloti)        \
  X(alBufferData)                  \
  X(alDeleteAuxiliaryEffectSlots)  \
  X(alDeleteBuffers)               \
  X(alDeleteEffects)               \
  X(alDeleteFilters)               \
  X(alDeleteSources)               \
  X(alDistanceModel)               \
  X(alEffectf)                     \
  X(alEffecti)                     \
  X(alFilterf)                     \
  X(alFilteri)                     \
  X(alGenAuxiliaryEffectSlots)     \
  X(alGenBuffers)                  \
  X(alGenEffects)                  \
  X(alGenFilters)                  \
  X(alGenSources)                  \
  X(alGetError)                    \
  X(alGetSourcei)                  \
  X(alListenerf)                   \
  X(alSource3f)                    \
  X(alSource3i)                    \
  X(alSourcePause)                 \
  X(alSourcePlay)                  \
  X(alSourceQueueBuffers)          \
  X(alSourceStop)                  \
  X(alSourceUnqueueBuffers)        \
  X(alSourcef)                     \
  X(alSourcei)                     \
  X(alcCloseDevice)                \
  X(alcCreateContext)              \
  X(alcDestroyContext)             \
  X(alcGetIntegerv)                \
  X(alcLoopbackOpenDeviceSOFT)     \
  X(alcMakeContextCurrent)         \
  X(alcOpenDevice)                 \
  X(alcRenderSamplesSOFT)

#define BRIXEL_SNDFILE_FUNCTIONS(X) \
  X(sf_close)                       \
  X(sf_command)                     \
  X(sf_open)                        \
  X(sf_open_fd)                     \
  X(sf_open_virtual)                \
  X(sf_readf_short)                 \
  X(sf_seek)                        \
  X(sf_strerror)                    \
  X(sf_writef_short)

#define BRIXEL_AUDIO_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
struct ROpenAL {
  BRIXEL_OPENAL_FUNCTIONS(BRIXEL_AUDIO_LIBRARY_POINTER)
};
struct RSndFile {
  BRIXEL_SNDFILE_FUNCTIONS(BRIXEL_AUDIO_LIBRARY_POINTER)
};
#undef BRIXEL_AUDIO_LIBRARY_POINTER

// Each library's functions, loaded on the first call ($BRIXEL_OPENAL_LIBRARY
// and $BRIXEL_SNDFILE_LIBRARY name other files to load); null with `error`
// ("the sound library ... cannot be loaded (...)") when it cannot be.
const ROpenAL* LoadOpenAL(std::string& error);
const RSndFile* LoadSndFile(std::string& error);

// ALSA, which OpenAL Soft reaches, writes nothing to standard error from now
// on: at once if OpenAL Soft is loaded, else as soon as it is (a start that
// never mixes does not load ALSA just to quiet it).
void QuietAlsaWithOpenAL();

}  // namespace brixel::platform
