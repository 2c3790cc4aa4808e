#pragma once
// Private to media: whether the sound code writes its developer trace lines (while F12 is down). The frame
// samples the key once per frame on the main thread; the music thread reads the copy.
namespace SoundTrace {

bool IsOn();
void Set(bool on);

}  // namespace SoundTrace
