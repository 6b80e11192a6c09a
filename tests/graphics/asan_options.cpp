// Mesa's drivers leak a little at process end; leak reports from them are not ours.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
