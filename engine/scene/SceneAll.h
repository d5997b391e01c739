#pragma once
// One include for the scene core: objects, components, scenes, templates, the world, time and
// the base types they use.
#include "engine/base/Event.h"
#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/base/Random.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Templates.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Coroutine.h"
#include "engine/time/Time.h"
