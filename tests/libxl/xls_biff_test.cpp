// BIFF8 record layer: RK numbers, strings across CONTINUE records, and the
// shared string table's split rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "xls/biff.h"
#include "xls/sst.h"

namespace {

using namespace xl::xls;

TEST(XlsBiff, RkEncodesExactlyOrNotAtAll) {
  struct Case {
    double value;
    bool encodable;
  };
  const Case cases[] = {
      {0, true},         {1, true},           {-1, true},          {536870911, true},  {-536870912, true},
      {536870912, true},  // a double whose low 34 bits are zero
      {0.5, true},       {1.25, true},        {0.01, true},        {12345.67, true},   {-2.5e-3, true},
      {0.1, true},       {3.14159, false},    {1e300, false},      {-0.0, true},
      {std::numeric_limits<double>::infinity(), true},  // exponent bits only
      {123456789.12, false},
  };
  for (const Case& c : cases) {
    std::uint32_t rk = 0;
    const bool ok = encodeRk(c.value, rk);
    EXPECT_EQ(ok, c.encodable) << c.value;
    if (ok) {
      const double back = decodeRk(rk);
      EXPECT_EQ(std::memcmp(&back, &c.value, 8), 0) << c.value << " came back as " << back;
    }
  }
}

// Builds one record followed by CONTINUE records from the given pieces.
std::vector<std::uint8_t> records(std::uint16_t type, const std::vector<std::vector<std::uint8_t>>& pieces) {
  Bytes out;
  for (std::size_t i = 0; i < pieces.size(); ++i) out.record(i == 0 ? type : std::uint16_t{kContinue}, pieces[i]);
  return out.buf;
}

TEST(XlsBiff, StringReadAcrossContinueWithTheFlagRepeated) {
  // "ab" compressed, then the CONTINUE switches to UTF-16 for the rest.
  const auto stream = records(kSst, {{1, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0x00, 'a', 'b'},
                                     {0x01, 0x16, 0x04, 'c', 0, 0x2D, 0x4E}});
  RecordReader r(stream);
  std::string error;
  ASSERT_TRUE(r.next(error)) << error;
  ASSERT_EQ(r.breaks().size(), 1u);
  std::vector<std::u16string> strings;
  ASSERT_TRUE(readSst(r, strings, error)) << error;
  ASSERT_EQ(strings.size(), 1u);
  EXPECT_TRUE(strings[0] == u"ab\u0416c\u4e2d");
}

TEST(XlsBiff, StringErrorsNameTheRecord) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::uint8_t>> pieces;
    const char* message;
  };
  const Case cases[] = {
      {"count beyond the record", {{1, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 'a'}}, "runs beyond the record"},
      {"UTF-16 unit cut by CONTINUE", {{1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 'a'}, {1, 'b', 0}}, "cut by a CONTINUE"},
      {"rich runs beyond the record", {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0x08, 9, 0, 'a'}}, "formatting runs"},
      {"header cut", {{1, 0, 0, 0, 1, 0, 0, 0, 1}}, "beyond the end of the record"},
  };
  for (const Case& c : cases) {
    const auto stream = records(kSst, c.pieces);
    RecordReader r(stream);
    std::string error;
    ASSERT_TRUE(r.next(error)) << c.name << ": " << error;
    std::vector<std::u16string> strings;
    EXPECT_FALSE(readSst(r, strings, error)) << c.name;
    EXPECT_NE(error.find("record SST at offset 0x0"), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

TEST(XlsBiff, SstSplitsOnlyWhereReadersExpect) {
  // Lengths chosen so that record ends fall inside compressed and UTF-16
  // strings, at odd byte positions, and right after string headers.
  std::vector<std::u16string> strings;
  for (int i = 0; i < 400; ++i) {
    const std::size_t n = static_cast<std::size_t>(1 + (i * 131) % 997);
    strings.emplace_back(n, i % 2 ? u'\u0416' : static_cast<char16_t>(u'a' + i % 26));
  }
  Bytes out;
  out.zeros(100);  // the SST does not start the stream
  writeSst(out, strings, 1234, 1000);

  // Walk the raw records: every piece within the limit, and each CONTINUE
  // that starts inside a string starts with a flag byte matching it.
  std::size_t pos = 100, index = 0, remaining = 0;
  bool wide = false;
  int continues = 0;
  std::vector<std::size_t> stringStarts;
  while (pos + 4 <= out.size()) {
    const std::uint16_t type = get16(out.buf.data() + pos);
    const std::size_t len = get16(out.buf.data() + pos + 2);
    ASSERT_LE(len, kMaxRecordData);
    const std::uint8_t* d = out.buf.data() + pos + 4;
    if (type == kExtSst) {
      // Every eighth string is sampled (400 strings: buckets of 8), with its stream position.
      ASSERT_EQ(get16(d), 8);
      ASSERT_EQ((len - 2) / 8, (strings.size() + 7) / 8);
      for (std::size_t k = 0; k < (len - 2) / 8; ++k) {
        EXPECT_EQ(get32(d + 2 + 8 * k), 1000 + stringStarts[8 * k]) << k;
      }
      break;
    }
    std::size_t at = 0;
    if (type == kSst) {
      EXPECT_EQ(get32(d), 1234u);
      EXPECT_EQ(get32(d + 4), strings.size());
      at = 8;
    } else {
      ASSERT_EQ(type, kContinue);
      ++continues;
      if (remaining > 0) {
        EXPECT_EQ(d[0], wide ? 1 : 0) << "flag byte of a continued string";
        at = 1;
      }
    }
    while (at < len) {
      if (remaining == 0) {
        ASSERT_LE(at + 3, len) << "string header split";
        stringStarts.push_back(pos + 4 + at);
        remaining = get16(d + at);
        wide = d[at + 2] & 1;
        EXPECT_EQ(remaining, strings[index].size());
        EXPECT_EQ(wide, strings[index].front() > 0xFF);
        ++index;
        at += 3;
        ASSERT_LT(at, len) << "a string header without its first character";
      }
      const std::size_t unit = wide ? 2 : 1;
      const std::size_t n = std::min(remaining, (len - at) / unit);
      if (wide) {
        EXPECT_FALSE((len - at) % 2 == 1 && n < remaining) << "UTF-16 unit cut";
      }
      at += n * unit;
      remaining -= n;
      if (n == 0) break;
    }
    pos += 4 + len;
  }
  EXPECT_EQ(index, strings.size());
  EXPECT_GT(continues, 20);

  // And the reader gets every string back.
  RecordReader r(out.buf, 100);
  std::string error;
  ASSERT_TRUE(r.next(error));
  std::vector<std::u16string> back;
  ASSERT_TRUE(readSst(r, back, error)) << error;
  EXPECT_TRUE(back == strings);
}

TEST(XlsBiff, ContinuedRecordSplitsPlainBytesAnywhere) {
  Bytes out;
  ContinuedRecord rec(out, kString);
  std::vector<std::uint8_t> payload(20000);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i);
  rec.put(payload.data(), payload.size());
  rec.finish();
  RecordReader r(out.buf);
  std::string error;
  ASSERT_TRUE(r.next(error));
  EXPECT_EQ(r.type(), kString);
  EXPECT_EQ(r.breaks().size(), 2u);
  EXPECT_TRUE(std::equal(r.data().begin(), r.data().end(), payload.begin(), payload.end()));
  EXPECT_FALSE(r.next(error));
  EXPECT_TRUE(error.empty());
}

}  // namespace
