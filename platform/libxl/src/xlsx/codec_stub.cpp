// Placeholder until the XLSX codec exists: loads and saves report that XLSX is not available.
#include "model/codec.h"

namespace xl {
const Codec* xlsxCodec() { return nullptr; }
}  // namespace xl
