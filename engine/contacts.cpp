// SPDX-License-Identifier: Zlib
#include "engine/contacts.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace engine {

BodyId Contacts::add(const ObjectPtr& obj, BodyDef def, ScopeId owner) {
  assert(obj && def.radius > 0 && "a body needs an object and a radius");
  bodies_.items.push_back(Body{BodyId{next_++}, obj, obj.get(), def, owner, {}, false});
  return bodies_.items.back().id;
}

void Contacts::setHandler(BodyId id, ContactHandler fn) {
  if (Body* b = bodies_.find(id)) b->fn = std::move(fn);
}

void Contacts::remove(BodyId id) {
  bodies_.kill(id);
  if (!stepping_) sweep();
}

void Contacts::removeOwnedBy(ScopeId owner) {
  bodies_.killOwnedBy(owner);
  if (!stepping_) sweep();
}

bool Contacts::alive(BodyId id) const {
  return bodies_.find(id) != nullptr;
}

unsigned Contacts::category(BodyId id) const {
  const Body* b = bodies_.find(id);
  return b ? b->def.category : 0;
}

size_t Contacts::liveCount() const {
  return bodies_.liveCount();
}

void Contacts::sweep() {
  bodies_.sweep();
  if (touching_.empty()) return;
  // The live bodies' ids, looked up by halves rather than each pair walking every body.
  std::vector<BodyId> live;
  live.reserve(bodies_.items.size());
  for (const Body& b : bodies_.items) live.push_back(b.id);
  std::sort(live.begin(), live.end());
  auto alive = [&](BodyId id) { return std::binary_search(live.begin(), live.end(), id); };
  touching_.erase(
      std::remove_if(touching_.begin(), touching_.end(),
                     [&](const auto& pair) { return !alive(pair.first) || !alive(pair.second); }),
      touching_.end());
}

void Contacts::step() {
  struct Placed {
    BodyId id;
    unsigned category, mask;
    double x, y, r;
  };
  std::vector<Placed> placed;
  for (auto& b : bodies_.items) {
    if (b.obj.expired() || b.at->removed()) {
      b.dead = true;
      continue;
    }
    if (b.dead) continue;
    Placed p{b.id, b.def.category, b.def.mask, 0, 0, b.def.radius};
    b.at->worldCentre(&p.x, &p.y);
    placed.push_back(p);
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.category < b.category; });
  std::vector<std::pair<BodyId, BodyId>> now;
  // The pairs that began to touch, as places i < j in `placed`: reported in that order.
  std::vector<std::pair<size_t, size_t>> begun;
  auto test = [&](size_t i, size_t j) {
    const Placed& a = placed[i];
    const Placed& b = placed[j];
    if (!(a.category & b.mask) || !(b.category & a.mask)) return;
    const double dx = a.x - b.x, dy = a.y - b.y, rr = a.r + b.r;
    if (dx * dx + dy * dy >= rr * rr) return;
    const std::pair<BodyId, BodyId> key = std::minmax(a.id, b.id);
    now.push_back(key);
    if (!std::binary_search(touching_.begin(), touching_.end(), key)) begun.emplace_back(i, j);
  };
  // A grid of square cells as wide as the largest pair of radii: two bodies that touch lie in
  // the same cell or in neighbouring ones, so each is tested only against those. A body at
  // no finite place is tested against all.
  std::vector<size_t> anywhere;
  double minX = 0, minY = 0, maxX = 0, maxY = 0, cell = 0;
  bool first = true;
  for (size_t i = 0; i < placed.size(); ++i) {
    const Placed& p = placed[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.r)) {
      anywhere.push_back(i);
      continue;
    }
    minX = first ? p.x : std::min(minX, p.x), maxX = first ? p.x : std::max(maxX, p.x);
    minY = first ? p.y : std::min(minY, p.y), maxY = first ? p.y : std::max(maxY, p.y);
    cell = std::max(cell, 2 * p.r);
    first = false;
  }
  // At most 2^20 cells along a side, however far apart the bodies are.
  constexpr double kMostCells = 1 << 20;
  cell = std::max({cell, (maxX - minX) / kMostCells, (maxY - minY) / kMostCells});
  if (!std::isfinite(cell) || cell <= 0) cell = 1;
  struct InCell {
    std::int64_t key;  // column * 2^21 + row
    size_t at;         // in placed
  };
  std::vector<InCell> cells;
  cells.reserve(placed.size());
  constexpr std::int64_t kRow = std::int64_t{1} << 21;
  for (size_t i = 0; i < placed.size(); ++i) {
    const Placed& p = placed[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.r)) continue;
    const auto column = static_cast<std::int64_t>(std::min(kMostCells, (p.x - minX) / cell));
    const auto row = static_cast<std::int64_t>(std::min(kMostCells, (p.y - minY) / cell));
    cells.push_back({column * kRow + row, i});
  }
  std::sort(cells.begin(), cells.end(),
            [](const InCell& a, const InCell& b) { return a.key < b.key; });
  // The next column's cells are met in the order of this column's: one pointer walks them.
  auto across = cells.begin();
  for (auto run = cells.begin(); run != cells.end();) {
    const std::int64_t key = run->key;
    auto end = run;
    while (end != cells.end() && end->key == key) ++end;
    for (auto a = run; a != end; ++a)
      for (auto b = a + 1; b != end; ++b) test(std::min(a->at, b->at), std::max(a->at, b->at));
    // The neighbours after this cell in the sort, the next row down and the next column's
    // three: each pair of neighbouring cells is met once.
    auto meet = [&](std::vector<InCell>::const_iterator b) {
      for (auto a = run; a != end; ++a) test(std::min(a->at, b->at), std::max(a->at, b->at));
    };
    for (auto b = end; b != cells.end() && b->key == key + 1; ++b) meet(b);
    while (across != cells.end() && across->key < key + kRow - 1) ++across;
    for (auto b = across; b != cells.end() && b->key <= key + kRow + 1; ++b) meet(b);
    run = end;
  }
  for (size_t k = 0; k < anywhere.size(); ++k)
    for (size_t i = 0; i < placed.size(); ++i) {
      const size_t o = anywhere[k];
      // A pair of two such bodies is tested once, from the later of them.
      if (i == o || (i > o && std::find(anywhere.begin(), anywhere.end(), i) != anywhere.end()))
        continue;
      test(std::min(i, o), std::max(i, o));
    }
  std::sort(begun.begin(), begun.end());
  std::vector<std::pair<BodyId, BodyId>> began;
  began.reserve(begun.size());
  for (const auto& [i, j] : begun) began.emplace_back(placed[i].id, placed[j].id);
  // Each pair is met once, from one of its cells.
  std::sort(now.begin(), now.end());
  touching_ = std::move(now);
  stepping_ = true;
  for (const auto& [a, b] : began) {
    // A handler may remove bodies: a removed body reports nothing more.
    Body* ba = bodies_.find(a);
    Body* bb = bodies_.find(b);
    if (!ba || !bb) continue;
    ContactHandler fa = ba->fn, fb = bb->fn;
    if (fa) fa(b);
    if (fb && bodies_.find(a) && bodies_.find(b)) fb(a);
  }
  stepping_ = false;
  sweep();
}

}  // namespace engine
