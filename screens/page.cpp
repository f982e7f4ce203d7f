/*
 * Turns piece descriptions into engine objects placed on the screen, and covers them with a white
 * curtain that fades out; addCurtain belongs after the pieces, since later objects lie on top.
 */
#include "screens/page.h"

namespace screens {

engine::ObjectPtr TableScreen::addPiece(const Piece& piece) {
  const double x = onX(piece.x), y = onY(piece.y);
  engine::ObjectPtr made;
  switch (piece.look) {
    case Look::Picture:
      made = image(piece.name, piece.content, piece.w, piece.h, x, y, piece.colour);
      break;
    case Look::Rectangle:
      made = rect(piece.name, piece.w, piece.h, x, y, piece.colour);
      break;
    case Look::Line:
      made = text(piece.name, piece.content, piece.size, x, y, piece.colour, piece.font);
      break;
  }
  made->alpha = piece.alpha;
  add(made);
  return made;
}

void TableScreen::addCurtain() {
  auto curtain = rect("ScreenCurtain", 3000, 3000, cx() + 30, cy(), {1, 1, 1});
  add(curtain);
  // Fully clear about 2010 ms after this call; nothing here removes the curtain, which stays at
  // alpha 0.
  after(10, [this, curtain] { tween(curtain, {{engine::Prop::Alpha, 0}}, 2000); });
}

}  // namespace screens
