// Token (Ptg) numbers of BIFF8 formulas. Operand tokens carry their class
// in bits 5-6 (0x20 reference, 0x40 value, 0x60 array); the numbers below
// are the base values.
#pragma once

#include <cstdint>

namespace xl::xls::ptg {

inline constexpr std::uint8_t kExp = 0x01, kTbl = 0x02, kAdd = 0x03, kSub = 0x04, kMul = 0x05, kDiv = 0x06,
                              kPower = 0x07, kConcat = 0x08, kLt = 0x09, kLe = 0x0A, kEq = 0x0B, kGe = 0x0C,
                              kGt = 0x0D, kNe = 0x0E, kIsect = 0x0F, kUnion = 0x10, kRange = 0x11,
                              kUplus = 0x12, kUminus = 0x13, kPercent = 0x14, kParen = 0x15, kMissArg = 0x16,
                              kStr = 0x17, kExtended = 0x18, kAttr = 0x19, kErr = 0x1C, kBool = 0x1D,
                              kInt = 0x1E, kNum = 0x1F;
// Base values of classed operand tokens.
inline constexpr std::uint8_t kArray = 0x20, kFunc = 0x01, kFuncVar = 0x02, kName = 0x03, kRef = 0x04,
                              kArea = 0x05, kMemArea = 0x06, kMemErr = 0x07, kMemNoMem = 0x08, kMemFunc = 0x09,
                              kRefErr = 0x0A, kAreaErr = 0x0B, kRefN = 0x0C, kAreaN = 0x0D, kNameX = 0x19,
                              kRef3d = 0x1A, kArea3d = 0x1B, kRefErr3d = 0x1C, kAreaErr3d = 0x1D;

}  // namespace xl::xls::ptg
