// The date text ("12/22/2026 11:59:00 PM", the stored launch and rating
// dates): what it reads is a real moment, written and read back the same.
#include "fuzz/common.h"
#include "platform/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  const std::optional<eng::DateTime> t = eng::DateTime::parse(text);
  if (!t) {
    FUZZ_CHECK(eng::DateTime::parse_or_min(text) == eng::DateTime::min_value(),
               "unreadable text is long ago");
    return 0;
  }
  FUZZ_CHECK(eng::DateTime::from_seconds(t->to_seconds()) == *t, "a read date is a real calendar moment");
  FUZZ_CHECK(eng::DateTime::parse(t->to_general()) == *t, "a read date is written and read back the same");
  FUZZ_CHECK(t->days_until(*t) == 0 && t->date().days_until(t->add_seconds(86400)) == 1,
             "day counts hold around a read date");
  return 0;
}
