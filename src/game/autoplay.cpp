#include "game/autoplay.h"

#include <algorithm>

#include "core/app.h"
#include "game/paddle_ball.h"
#include "game/state.h"
#include "settings/settings.h"

AutoplayInput AutoplayStep(std::uint64_t frame) {
  AutoplayInput in;
  const bool playing = app.sceneId == scPlay || app.sceneId == scServe;
  // A click of three frames every second launches the ball and spends the selected item; the
  // right button moves the item choice on every five seconds.
  if (app.sceneId == scPlay || app.sceneId == scServe || app.sceneId == scResult ||
      app.sceneId == scStageClear) {
    in.pressLeft = frame % 60 == 0;
    in.releaseLeft = frame % 60 == 3;
    in.pressRight = playing && frame % 300 == 150;
    in.releaseRight = playing && frame % 300 == 153;
  }
  if (!playing) return in;
  // Follow the ball that will reach the paddle first: the lowest one falling.
  std::int32_t target = game.balls[0].x;
  std::int32_t lowest = -1;
  for (const Ball& b : game.balls) {
    if (b.vy > 0 && b.y < kLostLineY && b.y > lowest) {
      lowest = b.y;
      target = b.x + b.vx;
    }
  }
  // Aim off the centre by a little, changing with time, so the ball does not repeat one path.
  target += static_cast<std::int32_t>(frame / 120 % 5) * 300 - 600;
  const std::int32_t slider = std::max<std::int32_t>(settings.sliderSpeed, 1);
  in.dx = std::clamp((target - game.paddleX) * 3 / slider, -400, 400);
  return in;
}
