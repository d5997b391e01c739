#pragma once
// One include for the physics layer: bodies, colliders, wheels, joints and queries.
#include "engine/physics/BodyHierarchy.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
