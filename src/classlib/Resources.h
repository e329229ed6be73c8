// Data the program carries as resources, and its own file name.
#pragma once

#include <string>
#include <string_view>

// The bytes of a resource of the program's own module. They live as long as the module.
// Raises EResNotFound when the program was built without it.
std::string_view LoadResourceData(const char* name, const char* type);

// The program's own full path, as Windows reports it.
std::string ModuleFileName();
