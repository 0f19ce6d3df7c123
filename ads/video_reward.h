#pragma once
// How a paid rewarded video reaches the game: the game's controller registers itself here while
// it lives, and the ad manager calls it, so the ads never need to know the game's own types.
namespace sky::ads {

class VideoRewardTarget {
public:
    // Counts a helicopter video and loads the next one.
    virtual void RewardForCar() = 0;

    // The live target, or null when the running scenes have none (the ad test scene alone).
    static VideoRewardTarget* current;

protected:
    ~VideoRewardTarget() = default;
};

}  // namespace sky::ads
