// Errors as the application sees them: a message text and a class name.
// Window-free, so that the resolution logic can raise and test them natively.
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message);

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }
    virtual const char* ClassName() const noexcept { return "Exception"; }

    // Code address at which the error was raised; the start-up failure box reports it.
    const void* ExceptAddr() const noexcept { return address_; }

private:
    std::string message_;
    const void* address_;
};

// The silent kind: abandons a command without any report.
class EAbort : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EAbort"; }
};

// A resource that the program was built with is missing or unreadable.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EResNotFound"; }
};

// The stored window layout or a picture in it cannot be read.
class EReadError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EReadError"; }
};

// A window or other system object could not be created.
class EOSError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EOSError"; }
};
