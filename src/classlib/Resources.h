// Data the program carries as resources, and its own file name.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The bytes of a resource of the program's own module. They live as long as the module.
// Raises EResNotFound when the program was built without it.
std::string_view LoadResourceData(const char* name, const char* type);

// The full path of a module's file (by default the program's own) as the file system names it,
// in UTF-8.
std::string ModuleFileName(HMODULE module = nullptr);
