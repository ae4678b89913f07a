/*
 * Sets the camera's orthographic size, or nothing while no camera is assigned.
 */
#include "game/simulation/Cam.h"

#include "engine/render/camera.h"

void Cam::SetCamOrthoSize(float value) {
  if (cam) cam->orthographicSize = value;
}
