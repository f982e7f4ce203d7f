// SPDX-License-Identifier: Zlib
// Contact detection between circle bodies carried by display objects. Nothing is moved:
// the game moves every object itself; this only reports when two bodies begin to touch.
#pragma once

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "engine/display.h"
#include "engine/handles.h"
#include "engine/types.h"

namespace engine {

// A circle centred on its object's rectangle. Two bodies report contact only when each
// one's category lies in the other's mask.
struct BodyDef {
  double radius;
  unsigned category;
  unsigned mask;
  bool dynamic = false;
};

// Called with the other body when a contact begins.
using ContactHandler = std::function<void(BodyId other)>;

class Contacts {
 public:
  // Gives obj a body. The body ends when the object is removed or the owner cleared.
  BodyId add(const ObjectPtr& obj, BodyDef def, ScopeId owner);
  // Sets (or, with an empty function, clears) the body's contact-began handler.
  void setHandler(BodyId id, ContactHandler fn);
  void remove(BodyId id);
  void removeOwnedBy(ScopeId owner);
  bool alive(BodyId id) const;
  unsigned category(BodyId id) const;
  size_t liveCount() const;
  // Number of live bodies the owner holds, for leak checks.
  size_t ownedBy(ScopeId owner) const { return bodies_.liveCountOf(owner); }
  // Finds pairs that touch now and did not at the last step, and reports them one at a
  // time, ordered by the lower category, then the higher; a body removed by an earlier
  // report takes part in no later one (one frame's step 5).
  void step();

 private:
  struct Body {
    BodyId id;
    std::weak_ptr<DisplayObject> obj;
    // The same object, read only while `obj` has not expired (the runtime runs on one thread).
    const DisplayObject* at;
    BodyDef def;
    ScopeId owner;
    ContactHandler fn;
    bool dead;
  };
  struct Placed {
    BodyId id;
    unsigned category, mask;
    double x, y, r;
  };
  // The live body with that id, or null: found by halves, the list being in id order.
  Body* live(BodyId id);
  void sweep();

  HandleList<Body> bodies_;
  // The pairs touching at the last step, lower id first, sorted.
  std::vector<std::pair<BodyId, BodyId>> touching_;
  // What a test reads of a body, kept side by side in the order of the grid's cells.
  struct Near {
    double x, y, r;
    unsigned category, mask;
  };
  // A step's working lists, kept so that a step makes no allocation once they have grown:
  // the bodies placed, each one's cell, where each cell's bodies start in near_ and
  // inCell_, the bodies by cell (what a test reads, and their places in placed_), the next
  // free place of each cell while they are counted out, and the pairs touching now.
  std::vector<Placed> placed_;
  std::vector<std::uint32_t> cellOf_, start_, inCell_, cursor_;
  std::vector<Near> near_;
  std::vector<std::pair<BodyId, BodyId>> now_;
  std::uint64_t next_ = 1;
  bool stepping_ = false;
  // Whether a body has been marked dead since the last sweep.
  bool killed_ = false;
};

}  // namespace engine
