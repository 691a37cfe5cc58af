// Test switches of the stand-in media library (libmediandk.so). A test reaches them with dlsym
// on the library's handle; a process sets them at start through the environment.
//   auto allow = reinterpret_cast<void (*)(int)>(dlsym(handle, "vantri_media_set_mpeg_audio"));
//   allow(1);   // MPEG audio tracks are listed from now on
// MPEG audio (layers I to III) is left to the runtime's own chain: extractors list no track for
// it unless the switch is on (VANTRI_MEDIA_MPEG_AUDIO=1 at start). The codec decodes
// "audio/mpeg" either way. With codec output off (VANTRI_MEDIA_CODEC_OUTPUT=0 at start) every
// codec takes its input and gives no output, as one that decodes nothing. Thread-safe.
#ifndef VANTRI_PLATFORM_MEDIANDK_MEDIA_SWITCHES_H
#define VANTRI_PLATFORM_MEDIANDK_MEDIA_SWITCHES_H

#ifdef __cplusplus
extern "C" {
#endif

void vantri_media_set_mpeg_audio(int on);
int vantri_media_mpeg_audio(void);
void vantri_media_set_codec_output(int on);
int vantri_media_codec_output(void);

#ifdef __cplusplus
}
#endif

#endif  // VANTRI_PLATFORM_MEDIANDK_MEDIA_SWITCHES_H
