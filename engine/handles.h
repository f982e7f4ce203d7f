// SPDX-License-Identifier: Zlib
// A list of runtime items addressed by handle. Items are marked dead rather than erased
// while the list is being walked, and swept away afterwards, so that callbacks may cancel
// any item, their own included.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/types.h"

namespace engine {

// Item has the fields `id`, `dead` and `owner`.
template <class Item>
class HandleList {
 public:
  using Id = decltype(Item::id);
  std::vector<Item> items;

  // The live item with that handle, or null.
  Item* find(Id id) {
    for (auto& it : items)
      if (it.id == id && !it.dead) return &it;
    return nullptr;
  }
  const Item* find(Id id) const {
    for (const auto& it : items)
      if (it.id == id && !it.dead) return &it;
    return nullptr;
  }
  // Marks the item dead; it is erased at the next sweep.
  void kill(Id id) {
    if (Item* it = find(id)) it->dead = true;
  }
  void killOwnedBy(ScopeId owner) {
    for (auto& it : items)
      if (it.owner == owner) it.dead = true;
  }
  size_t liveCount() const {
    return static_cast<size_t>(
        std::count_if(items.begin(), items.end(), [](const Item& it) { return !it.dead; }));
  }
  size_t liveCountOf(ScopeId owner) const {
    return static_cast<size_t>(std::count_if(items.begin(), items.end(), [owner](const Item& it) {
      return !it.dead && it.owner == owner;
    }));
  }
  void sweep() {
    items.erase(std::remove_if(items.begin(), items.end(), [](const Item& it) { return it.dead; }),
                items.end());
  }
};

}  // namespace engine
