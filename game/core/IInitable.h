#pragma once
// Components of a pooled copy that need setting up each time the copy is taken implement this.
// The pool calls Init after it activated a taken copy and DeInit after it deactivated a
// returned one. Only components on the copy's root object are called.

namespace Game {

class IInitable {
public:
    virtual ~IInitable() = default;
    virtual void Init() = 0;
    virtual void DeInit() = 0;
};

}  // namespace Game
