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
  if (Body* b = live(id)) b->dead = killed_ = true;
  if (!stepping_) sweep();
}

void Contacts::removeOwnedBy(ScopeId owner) {
  bodies_.killOwnedBy(owner);
  killed_ = true;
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

Contacts::Body* Contacts::live(BodyId id) {
  // Bodies are added with rising ids and swept in place, so the list stays in id order.
  auto it = std::lower_bound(bodies_.items.begin(), bodies_.items.end(), id,
                             [](const Body& b, BodyId want) { return b.id < want; });
  return it != bodies_.items.end() && it->id == id && !it->dead ? &*it : nullptr;
}

void Contacts::sweep() {
  // Every pair kept touching is of bodies alive at their step: with none gone since, all
  // still are, and there is nothing to sweep.
  if (!killed_) return;
  killed_ = false;
  const size_t before = bodies_.items.size();
  bodies_.sweep();
  if (touching_.empty() || bodies_.items.size() == before) return;
  auto alive = [&](BodyId id) { return live(id) != nullptr; };
  touching_.erase(
      std::remove_if(touching_.begin(), touching_.end(),
                     [&](const auto& pair) { return !alive(pair.first) || !alive(pair.second); }),
      touching_.end());
}

void Contacts::step() {
  // One pass over the bodies reads each object's centre once into placed_, and finds the
  // extent of the finite places and the widest pair of radii on the way. A body at no
  // finite place is tested against all.
  std::vector<Placed>& placed = placed_;
  placed.clear();
  std::vector<size_t> anywhere;
  double minX = 0, minY = 0, maxX = 0, maxY = 0, cell = 0;
  size_t finite = 0;
  for (auto& b : bodies_.items) {
    if (b.obj.expired() || b.at->removed()) {
      b.dead = killed_ = true;
      continue;
    }
    if (b.dead) continue;
    Placed p{b.id, b.def.category, b.def.mask, 0, 0, b.def.radius};
    b.at->worldCentre(&p.x, &p.y);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.r)) {
      anywhere.push_back(placed.size());
    } else {
      const bool first = finite++ == 0;
      minX = first ? p.x : std::min(minX, p.x), maxX = first ? p.x : std::max(maxX, p.x);
      minY = first ? p.y : std::min(minY, p.y), maxY = first ? p.y : std::max(maxY, p.y);
      cell = std::max(cell, 2 * p.r);
    }
    placed.push_back(p);
  }
  // Pairs are reported in the order of the bodies sorted by category, then as added: a
  // body's place in that order is its category, then its place in `placed`.
  auto before = [&](size_t i, size_t j) {
    return placed[i].category != placed[j].category ? placed[i].category < placed[j].category
                                                    : i < j;
  };
  std::vector<std::pair<BodyId, BodyId>>& now = now_;
  now.clear();
  // The pairs that began to touch, the earlier in that order first.
  std::vector<std::pair<size_t, size_t>> begun;
  auto touch = [&](size_t i, size_t j) {
    const std::pair<BodyId, BodyId> key = std::minmax(placed[i].id, placed[j].id);
    now.push_back(key);
    if (!std::binary_search(touching_.begin(), touching_.end(), key))
      begun.push_back(before(i, j) ? std::pair{i, j} : std::pair{j, i});
  };
  // A grid of square cells at least as wide as the largest pair of radii: two bodies that
  // touch lie in the same cell or in neighbouring ones, so each is tested only against
  // those. The cells are widened until there are at most about eight for each body, so
  // that the grid is counted out in one pass over them, however far apart the bodies lie.
  const double w = maxX - minX, h = maxY - minY, count = static_cast<double>(finite);
  cell =
      std::max({cell, std::sqrt(w / (4 * count)) * std::sqrt(h), w / (2 * count), h / (2 * count)});
  // Places so far apart that their distance overflows share one cell: each pair is tested.
  const bool spread = std::isfinite(cell) && cell > 0;
  const auto side = [&](double extent) {
    return spread ? static_cast<size_t>(std::min(2 * count, std::floor(extent / cell))) + 1 : 1;
  };
  const size_t columns = finite ? side(w) : 0, rows = finite ? side(h) : 0;
  auto along = [&](double d, size_t n) {
    return spread ? static_cast<size_t>(std::min(static_cast<double>(n - 1), d / cell)) : 0;
  };
  // Each column holds one empty cell more below its last row, and one empty column follows
  // the last: every cell's neighbours below and to the right then lie inside the grid, and
  // those past its edge hold no body.
  const size_t height = rows + 1;
  // The bodies counted out by cell (column after column): cell c holds the bodies from
  // start_[c] up to start_[c + 1] of near_, each with its place in `placed` in inCell_.
  // near_ keeps what a test reads side by side, so that a cell's bodies are read in a row.
  cellOf_.resize(placed.size());
  start_.assign(finite ? (columns + 1) * height + 1 : 0, 0);
  for (size_t i = 0, k = 0; i < placed.size(); ++i) {
    if (k < anywhere.size() && anywhere[k] == i) {
      ++k;
      continue;
    }
    const Placed& p = placed[i];
    cellOf_[i] =
        static_cast<std::uint32_t>(along(p.x - minX, columns) * height + along(p.y - minY, rows));
    ++start_[cellOf_[i] + 1];
  }
  for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
  near_.resize(finite);
  inCell_.resize(finite);
  {
    std::vector<std::uint32_t>& next = cursor_;
    next.assign(start_.begin(), start_.end() - (start_.empty() ? 0 : 1));
    for (size_t i = 0, k = 0; i < placed.size(); ++i) {
      if (k < anywhere.size() && anywhere[k] == i) {
        ++k;
        continue;
      }
      const Placed& p = placed[i];
      const std::uint32_t at = next[cellOf_[i]]++;
      near_[at] = Near{p.x, p.y, p.r, p.category, p.mask};
      inCell_[at] = static_cast<std::uint32_t>(i);
    }
  }
  auto test = [&](size_t a, size_t b) {
    const Near& p = near_[a];
    const Near& q = near_[b];
    if (!(p.category & q.mask) || !(q.category & p.mask)) return;
    const double dx = p.x - q.x, dy = p.y - q.y, rr = p.r + q.r;
    if (dx * dx + dy * dy >= rr * rr) return;
    touch(inCell_[a], inCell_[b]);
  };
  // Each cell that holds bodies against itself, the next row down and the next column's
  // three: each pair of neighbouring cells is met once. Empty cells are passed over.
  for (size_t from = 0; from < finite;) {
    const size_t c = cellOf_[inCell_[from]], to = start_[c + 1];
    for (size_t a = from; a < to; ++a)
      for (size_t b = a + 1; b < to; ++b) test(a, b);
    auto meet = [&](size_t other) {
      const size_t first = start_[other], last = start_[other + 1];
      for (size_t a = from; a < to; ++a)
        for (size_t b = first; b < last; ++b) test(a, b);
    };
    // The next column's cell up from a first row is this column's empty one below its last.
    meet(c + 1);
    meet(c + height - 1);
    meet(c + height);
    meet(c + height + 1);
    from = to;
  }
  for (size_t k = 0; k < anywhere.size(); ++k)
    for (size_t i = 0; i < placed.size(); ++i) {
      const size_t o = anywhere[k];
      // A pair of two such bodies is tested once, from the later of them.
      if (i == o || (i > o && std::binary_search(anywhere.begin(), anywhere.end(), i))) continue;
      const Placed& a = placed[i];
      const Placed& b = placed[o];
      if (!(a.category & b.mask) || !(b.category & a.mask)) continue;
      const double dx = a.x - b.x, dy = a.y - b.y, rr = a.r + b.r;
      if (dx * dx + dy * dy >= rr * rr) continue;
      touch(i, o);
    }
  std::sort(begun.begin(), begun.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return before(a.first, b.first);
    return a.second != b.second && before(a.second, b.second);
  });
  std::vector<std::pair<BodyId, BodyId>> began;
  began.reserve(begun.size());
  for (const auto& [i, j] : begun) began.emplace_back(placed[i].id, placed[j].id);
  // Each pair is met once, from one of its cells. The last step's list is kept for the
  // next, so that neither is made anew.
  std::sort(now.begin(), now.end());
  touching_.swap(now);
  stepping_ = true;
  for (const auto& [a, b] : began) {
    // A handler may remove bodies: a removed body reports nothing more.
    Body* ba = live(a);
    Body* bb = live(b);
    if (!ba || !bb) continue;
    ContactHandler fa = ba->fn, fb = bb->fn;
    if (fa) fa(b);
    if (fb && live(a) && live(b)) fb(a);
  }
  stepping_ = false;
  sweep();
}

}  // namespace engine
