#pragma once
// Base of everything a Ref can point at. Each object owns a small life token that references
// share, so a reference can tell that its target is gone without owning it.
#include <memory>

namespace sky {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : life_(std::make_shared<LifeToken>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool alive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& life() const { return life_; }

protected:
    void mark_dead() { life_->alive = false; }

private:
    std::shared_ptr<LifeToken> life_;
};

}  // namespace sky
