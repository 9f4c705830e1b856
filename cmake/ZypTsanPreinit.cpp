// Starts ThreadSanitizer's shared runtime before any library's initialiser
// runs, as its static runtime does (see ZypSanitizers.cmake). The shared
// runtime depends on the C++ library, whose initialiser registers exit
// functions through the runtime's __cxa_atexit interceptor; without this the
// interceptor is called before the runtime has found the function it wraps.

extern "C" void __tsan_init();

__attribute__ ((section (".preinit_array"), used)) static void (*const startThreadSanitizer)() = __tsan_init;
