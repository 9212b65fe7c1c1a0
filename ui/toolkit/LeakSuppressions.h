#pragma once
// Included once by each program that runs Qt on a desktop. The system libraries Qt loads
// there keep allocations for the life of the process (D-Bus caches its connection data);
// LeakSanitizer is told to pass over them so that it reports only leaks of our own.
// Without the sanitizer the function is never called.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
