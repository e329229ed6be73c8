#include "SysUtils.h"

#include <utility>

// Not inlined, so that the return address lies in the code that raised the error.
__attribute__((noinline)) Exception::Exception(std::string message)
    : message_(std::move(message)), address_(__builtin_return_address(0))
{
}
