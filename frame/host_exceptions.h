// Raising host exceptions. Raising never unwinds the plug-in: both functions
// return to their caller, which cleans up and returns its default result;
// the host delivers the exception once the handler has returned.
#ifndef FRAME_HOST_EXCEPTIONS_H
#define FRAME_HOST_EXCEPTIONS_H

#include <cstdint>

// Creates an instance of the host exception class (falling back to
// "RuntimeException" when the host cannot create that class), sets
// "Message" (nil for a null or empty message) and "ErrorNumber" 0, and arms
// it. Nothing is raised when neither class can be created. Neither text is
// kept after the call.
void RaiseException(const char* className, const char* utf8Message);

// Raises "OutOfBoundsException" for a value outside lower .. end - 1:
// "Parameter <name> to method <method> is too big. Range is <lower> to
// <end - 1>, but value is <value>." ("too small" for a value below lower;
// without " to method <method>" when the method name is null or empty; a null
// parameter name prints as "?"). The caller has already found the value
// outside the range.
void RaiseOutOfBoundsException(int64_t value, int64_t lower, int64_t end, const char* parameterName,
                               const char* methodName);

#endif
