#pragma once
// The smile above the stars: one mouth shape per star, of which only the chosen one shows.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class Anim;

class RatingSmile : public engine::Component {
 public:
  std::vector<engine::Ref<Anim>> mouthAnimList;  // the mouth at index i belongs to star i

  // Starts the chosen mouth's appearance and ends every other.
  void SetMouth(int mouthIndex);
};
