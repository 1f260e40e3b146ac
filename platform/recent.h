// Records kept for tests (what a fake or a component was asked to do) live
// on objects that may last a whole run of 100,000 tables: they keep the
// latest entries only. A record holds at least `kept` of the latest entries
// and never more than twice that; the oldest half goes in one step, so a
// record costs no more per entry than a plain list.
#pragma once
#include <cstddef>
#include <utility>

namespace eng {

template <class List, class Entry>
void keep_recent(List& list, Entry&& entry, size_t kept) {
  if (list.size() >= 2 * kept) list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(kept));
  list.push_back(std::forward<Entry>(entry));
}

}  // namespace eng
