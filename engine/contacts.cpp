// SPDX-License-Identifier: Zlib
#include "engine/contacts.h"

#include <algorithm>
#include <cassert>

namespace engine {

BodyId Contacts::add(const ObjectPtr& obj, BodyDef def, ScopeId owner) {
  assert(obj && def.radius > 0 && "a body needs an object and a radius");
  bodies_.items.push_back(Body{BodyId{next_++}, obj, def, owner, {}, false});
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
  for (auto it = touching_.begin(); it != touching_.end();) {
    if (!bodies_.find(it->first) || !bodies_.find(it->second))
      it = touching_.erase(it);
    else
      ++it;
  }
}

void Contacts::step() {
  struct Placed {
    BodyId id;
    unsigned category, mask;
    double x, y, r;
  };
  std::vector<Placed> placed;
  for (auto& b : bodies_.items) {
    ObjectPtr obj = b.obj.lock();
    if (!obj || obj->removed()) {
      b.dead = true;
      continue;
    }
    if (b.dead) continue;
    Placed p{b.id, b.def.category, b.def.mask, 0, 0, b.def.radius};
    obj->worldCentre(&p.x, &p.y);
    placed.push_back(p);
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.category < b.category; });
  std::set<std::pair<BodyId, BodyId>> now;
  std::vector<std::pair<BodyId, BodyId>> began;
  for (size_t i = 0; i < placed.size(); ++i) {
    for (size_t j = i + 1; j < placed.size(); ++j) {
      const Placed& a = placed[i];
      const Placed& b = placed[j];
      if (!(a.category & b.mask) || !(b.category & a.mask)) continue;
      const double dx = a.x - b.x, dy = a.y - b.y, rr = a.r + b.r;
      if (dx * dx + dy * dy >= rr * rr) continue;
      auto key = std::minmax(a.id, b.id);
      now.insert(key);
      if (!touching_.count(key)) began.emplace_back(a.id, b.id);
    }
  }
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
