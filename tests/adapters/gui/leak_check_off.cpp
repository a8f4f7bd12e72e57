// Built into the Qt and libmpv adapter tests under the sanitizers: LeakSanitizer crashes at exit
// beside Qt's image plugins and libmpv's threads, and those libraries keep caches until the end.
// The core's and the file-system adapter's tests keep checking our own leaks.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
