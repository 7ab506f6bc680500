// Linked into every test executable. Under the sanitizer build, fontconfig keeps
// part of its parsed configuration for the life of the process, which the leak
// checker reports at exit; it is not ours to free. Without the sanitizer nothing
// calls this.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
