// SPDX-License-Identifier: Zlib
// The contact step's grid, however the bodies lie: in a line, over many cells each way
// (where pairs meet across every side and corner of a cell), clustered with one far off,
// or so far apart that their distances overflow, every pair that touches is reported once,
// as testing every pair finds them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/contacts.h"
#include "engine/display.h"

namespace {

struct Layout {
  std::string name;
  // The place of body i of n.
  std::function<std::pair<double, double>(int i, int n)> at;
};

TEST(PerfContacts, EveryLayoutReportsThePairsThatTestingAllFinds) {
  const Layout layouts[] = {
      {"a line along x",
       [](int i, int) {
         return std::pair{i * 37.0, 100.0};
       }},
      {"a column along y",
       [](int i, int) {
         return std::pair{5.0, i * 53.0};
       }},
      {"a slanted lattice over many cells each way",
       [](int i, int) {
         const int column = i % 20, row = i / 20;
         return std::pair{column * 31.0 + row * 7.0, row * 29.0 + column * 5.0};
       }},
      {"a cluster and one far off",
       [](int i, int n) {
         return i == n - 1 ? std::pair{4e9, -4e9}
                           : std::pair{(i % 17) * 9.0, std::floor(i / 17.0) * 11.0};
       }},
      {"beyond any grid", [](int i, int) {
         return std::pair{(i % 3 - 1) * 1.7e308 + (i % 5) * 20.0, (i % 2 ? -1.7e308 : 1.7e308)};
       }}};
  constexpr int kBodies = 400;
  for (const Layout& layout : layouts) {
    engine::Contacts contacts;
    std::vector<engine::ObjectPtr> objects;
    std::vector<engine::BodyId> ids;
    std::vector<double> radius;
    std::multiset<std::pair<engine::BodyId, engine::BodyId>> heard;
    for (int i = 0; i < kBodies; ++i) {
      auto o = std::make_shared<engine::Rect>(10, 10);
      std::tie(o->x, o->y) = layout.at(i, kBodies);
      objects.push_back(o);
      radius.push_back(10 + i % 7 * 6);
      const engine::BodyId id = contacts.add(o, {radius.back(), 1, 1}, engine::kNoScope);
      contacts.setHandler(id, [&heard, id](engine::BodyId other) {
        if (id < other) heard.emplace(id, other);
      });
      ids.push_back(id);
    }
    std::multiset<std::pair<engine::BodyId, engine::BodyId>> want;
    for (int i = 0; i < kBodies; ++i)
      for (int j = i + 1; j < kBodies; ++j) {
        const double dx = objects[i]->x - objects[j]->x, dy = objects[i]->y - objects[j]->y;
        const double rr = radius[i] + radius[j];
        if (dx * dx + dy * dy < rr * rr) want.emplace(ids[i], ids[j]);
      }
    contacts.step();
    EXPECT_FALSE(want.empty()) << layout.name;
    EXPECT_EQ(heard, want) << layout.name;
    heard.clear();
    contacts.step();
    EXPECT_TRUE(heard.empty()) << layout.name << ": still touching, nothing new";
  }
}

// A body that goes, by its own removal, its owner's or its object's, leaves its pairs: a
// new body where it was begins to touch again, and one that stays touching reports nothing.
TEST(PerfContacts, ABodyGoneLeavesItsPairs) {
  enum class Gone { Removed, OwnerCleared, ObjectRemoved };
  for (const Gone gone : {Gone::Removed, Gone::OwnerCleared, Gone::ObjectRemoved}) {
    engine::Group layer;
    auto place = [&] {
      auto o = std::make_shared<engine::Rect>(10, 10);
      layer.insert(o);
      return o;
    };
    engine::Contacts contacts;
    int began = 0;
    const auto stay = place();
    const engine::BodyId stays = contacts.add(stay, {20, 1, 1}, engine::kNoScope);
    contacts.setHandler(stays, [&](engine::BodyId) { ++began; });
    auto other = place();
    const engine::BodyId first = contacts.add(other, {20, 1, 1}, 7);
    contacts.step();
    EXPECT_EQ(began, 1);
    if (gone == Gone::Removed) contacts.remove(first);
    if (gone == Gone::OwnerCleared) contacts.removeOwnedBy(7);
    if (gone == Gone::ObjectRemoved) other->removeSelf();
    contacts.step();
    EXPECT_FALSE(contacts.alive(first));
    EXPECT_EQ(contacts.liveCount(), 1u);
    contacts.add(place(), {20, 1, 1}, engine::kNoScope);
    contacts.step();
    contacts.step();
    EXPECT_EQ(began, 2) << static_cast<int>(gone);
  }
}

}  // namespace
