// Exception classes of the platform layer: a base with a message, and the error kinds the grid reports.
#pragma once

#include <exception>
#include <string>

namespace vx {

// Base of every error vxgrid raises; Message() is the text shown to a user.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const std::string& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// Text that is not a valid number, date, Boolean or colour.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Text in the wrong encoding: a posted value that is not valid UTF-8, a character that the
// encoding of a file cannot hold, an encoding name that is not known.
class EEncodingError : public EConvertError {
public:
    using EConvertError::EConvertError;
};

// An index outside a list: "List index out of bounds (N)".
class EListError : public Exception {
public:
    using Exception::Exception;
    static EListError OutOfBounds(long long index);
};

// Assign between objects of unrelated classes: "Cannot assign a X to a Y".
class EAssignError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened, read or written.
class EFileError : public Exception {
public:
    using Exception::Exception;
};

// Input or output that ended early or failed (a short request body, say).
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// A request larger than the host takes: more form fields than its limit.
class ERequestTooLarge : public Exception {
public:
    using Exception::Exception;
};

// A variant that cannot be converted to the type asked for.
class EVariantError : public Exception {
public:
    using Exception::Exception;
};

// A failed call on a late-bound (automation) object.
class EAutomationError : public Exception {
public:
    using Exception::Exception;
};

// A dataset operation that failed: not open, no such field, a database error.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// A database that could not answer: it cannot be reached, the connection broke, or a statement
// ran into a time limit (a statement or lock timeout). Nothing is wrong with the request, and the
// same request may work a moment later; a read that meets it does not show a short page but
// passes it on (hosts answer 503).
class EDatabaseUnavailable : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

}  // namespace vx
