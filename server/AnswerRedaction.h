#pragma once
// What the debug log may show of a request or an answer: the values of every key that names a token
// or a secret are replaced. Building the text parses the answer, so callers build it only when the
// line will be written.
#include <string>
#include <string_view>

namespace Carrom {

// A key whose value is never logged: it names a token, a password or a secret, in any case.
bool IsSecretKey(std::string_view key);
// A JSON answer with secret values replaced; "(N bytes, not JSON)" for anything the records decoder
// would not read either (it is never parsed deeper than the decoder parses).
std::string RedactAnswer(std::string_view body);

}  // namespace Carrom
