#pragma once
// The traffic's live counters as the layers below the traffic manager reach them: a seat driver
// who leaves his car on foot takes a pedestrian slot, a chasing police car that loses its driver
// frees its police slot, a robot car that stands up as a robot takes a robot-car slot. The
// traffic manager (game/npc_traffic) installs itself as the provider while it lives; without one
// the counts are kept here, per world, so the callers' bookkeeping still holds. The quality
// settings set the provider's live limits here too; without a provider there are none to set.

namespace Game {

class TrafficSlots {
public:
    enum class Kind { Pedestrian = 0, CopVehicle = 1, TransformerVehicle = 2 };
    enum class Limit { Vehicles = 0, Pedestrians = 1 };

    class Provider {
    public:
        virtual void TakeSlot(Kind kind) = 0;
        virtual void FreeSlot(Kind kind) = 0;
        virtual int SlotCount(Kind kind) const = 0;
        virtual void SetLimit(Limit limit, int value) = 0;

    protected:
        ~Provider() = default;
    };

    // Each +-1 on the installed provider's counter, else on the world's own.
    static void Take(Kind kind);
    static void Free(Kind kind);
    static int Count(Kind kind);
    // The installed provider's live limit; nothing without one.
    static void SetLimit(Limit limit, int value);

    static void Install(Provider* provider);
    // Only the installed one is taken out.
    static void Uninstall(Provider* provider);
};

}  // namespace Game
