// Placeholder until the XLS codec exists: loads and saves report that XLS is not available.
#include "model/codec.h"

namespace xl {
const Codec* xlsCodec() { return nullptr; }
}  // namespace xl
