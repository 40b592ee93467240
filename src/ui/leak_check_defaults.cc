// Under LeakSanitizer (the sanitizer builds of the tests), the leaks of the libraries that
// printing uses are not ours: fontconfig leaks while it parses its configuration files, and
// cairo keeps font patterns in caches that are never freed. They are passed over quietly, so
// that the program's standard error holds only what it says itself. Without a sanitizer
// nothing calls these.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libcairo.so\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
