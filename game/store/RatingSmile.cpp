/*
 * Walks the mouths in order, so an empty entry ends the walk and later mouths keep their state.
 */
#include "game/store/RatingSmile.h"

#include "game/presentation/Anim.h"

void RatingSmile::SetMouth(int mouthIndex) {
  for (std::size_t k = 0; k < mouthAnimList.size(); ++k) {
    if (!mouthAnimList[k]) return;
    if (static_cast<int>(k) == mouthIndex)
      mouthAnimList[k]->AnimStart();
    else
      mouthAnimList[k]->AnimEnd();
  }
}
