// Preloaded (LD_PRELOAD) into a program that a test starts on GL: no library is ever unloaded, so the leak
// report at the program's end can still name the library behind every allocation (Mesa unloads its driver
// with the last GL context, and a leak report cannot tell an unnamed library from our code).
extern "C" int dlclose(void*) {
    return 0;
}
