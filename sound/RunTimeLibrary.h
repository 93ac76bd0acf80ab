#pragma once
// Libraries the program loads when it first needs them rather than when it
// starts (the synthesiser, SDL): opening one and looking up its functions.

#include <cstdio>
#include <dlfcn.h>

// Looks `name` up in `library` (which may be null) into `function`.
template <class Function>
bool FindFunction(void* library, const char* name, Function& function)
{
    function = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
    return function != nullptr;
}

// Says on standard error why `soname`, opened as `library`, cannot be used
// for `what`.
inline void SayLibraryUnusable(const char* what, const char* soname, void* library)
{
    const char* why = library ? "it lacks a function" : dlerror();
    std::fprintf(stderr, "poronera: %s (%s) cannot be loaded: %s\n", what, soname, why ? why : "not found");
}
