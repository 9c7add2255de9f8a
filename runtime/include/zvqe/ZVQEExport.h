// Marks the plug-in's exported C functions and data symbols. Everything else is hidden.
#pragma once

#if defined(_WIN32)
#define ZVQE_EXPORT extern "C" __declspec(dllexport)
#else
#define ZVQE_EXPORT extern "C" __attribute__((visibility("default")))
#endif
