#pragma once
// The core module's types, declared for headers that only name them:
// scene objects, components, references, events, tasks, time, services.

namespace engine {

struct Color;
class Component;
template <class T>
class ComponentList;
template <class T>
class EndCount;
struct EndOfFrame;
template <class... Args>
class Event;
struct EventDelivery;
template <class T>
class ExistenceCheck;
struct Life;
class LifeToken;
class Log;
class LogCapture;
struct NextFrame;
class Object;
struct Random;
class RandomGenerator;
template <class T>
class Ref;
template <class T>
struct RefTarget;
class Scene;
template <class T>
struct ServiceSlot;
class Services;
class System;
class SystemRegistry;
class Task;
class TaskHandle;
class TaskScheduler;
struct Template;
struct Time;
struct TimeState;
class Trackable;
class Transform;
struct Vec2;
struct Vec3;
struct WaitBase;
struct WaitRealSeconds;
struct WaitSeconds;
struct WaitTask;

}  // namespace engine
