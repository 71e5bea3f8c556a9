// The game state record and the map scene. The static fields of GameMain are the one record of the
// whole game that every game subsystem reads and writes by name; the instance is the map scene
// (scene id 2) whose update drives the simulation. The record's fields, their groups, types and
// initial values are listed once, in declaration order, in record_fields.inc.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/base/random_source.h"
#include "framework/containers/float3.h"
#include "framework/containers/growable_array.h"
#include "framework/containers/jagged_arrays.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/input/device_screen.h"
#include "framework/media/pixel_image.h"
#include "game/app/app_manager.h"
#include "game/app/game_screen_base.h"
#include "game/app/screen_manager.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {
class DrawContext;
}

namespace game {

class GameMain : public GameScreenBase {
  RT_CLASS("game.GameMain")

 public:
  // ---------------------------------------------------------------- the record
#define GM_GROUP(name)
#define GM_FIELD(type, name, typeText, initialText, ...) static inline type name{};
#include "game/state/record_fields.inc"
#undef GM_FIELD
#undef GM_GROUP

  // Second names other subsystems use: the same statics, never copies.
  static inline rt::Array<rt::String>& CharacterTextKey = CharacterName;
  static inline rt::String& SelectionLong = ProfileName;
  static inline int32_t& BuildingArrayLength = MapSpritePoolSize;
  static inline int32_t& GridRowsCapacity = BuildingPoolSize;
  static inline int32_t& GridColsCapacity = TableCCapacity;
  static inline int32_t& BuildingCapacity = BuildingKindCapacity;
  static inline int32_t& RoleCountLength = RoleCapacity;
  static inline int32_t& Capacity700 = CharacterCapacity;
  static inline rt::Array<rt::Array<int16_t>>& ConstTablesField02 = SpriteFrameRows;

  // Sets every field of the record to its initial value, in declaration order (capacities before
  // the arrays they size), copying the installed constant tables (state_data.h). The program's
  // start runs it once; tests run it for a fresh record.
  static void InitializeRecord();

  // ---------------------------------------------------------------- shared operations
  // Test seam of Rand: sees every draw and may answer it in place of the random source.
  class RandTap {
   public:
    virtual ~RandTap() = default;
    // True with result set to answer the draw of bound n instead of the source.
    virtual bool Answer(int32_t n, int32_t& result) = 0;
    virtual void Seen(int32_t n, int32_t result) = 0;
  };
  static inline RandTap* RandHook = nullptr;

  // The game's only random numbers: the raw draw for n = 0, else its remainder by n made
  // non-negative. A missing Rng raises the null failure.
  static int32_t Rand(int32_t n);
  // Books the amount into the three periods of the category and into the money (32 bits);
  // 0 is booked as income. A category outside the ledger raises the index failure, money unchanged.
  static void AddMoney(int64_t amount, int32_t category);
  static void OpenMessage(int32_t kind, int32_t value, const rt::String& text, int32_t extra);
  // Breaks the translated text of key into NoticeLines, lines no wider than lineUnits x 12
  // pixels, pages of pageLines lines.
  static void SetNoticeText(const rt::String& key, int32_t value, int32_t mode, int32_t lineUnits, int32_t pageLines,
                            const rt::String& title, int32_t x, int32_t y);
  static void ShowNotice(const rt::String& key, int32_t value);
  static void PlaySound(int32_t mode, int32_t id);
  static void PlaySoundById(int32_t mode, int32_t id);
  static int32_t ChooseBgm();
  // Stores the event in the first free slot; false when all slots are taken (the event is lost).
  static bool QueueEvent(int32_t type, int32_t param, int32_t value);
  // A once-event: when flags[param] is 0, queues (type, param, value) and sets the flag to 1 only
  // when the event was stored, so a full queue does not lose it for the rest of the game.
  static bool RaiseOnce(const rt::Array<int16_t>& flags, int32_t type, int32_t param, int32_t value);
  static bool RaiseOnce(const rt::Array<int32_t>& flags, int32_t type, int32_t param, int32_t value);
  // Hands the text to the framework log (written only while logging is on).
  static void DebugLog(const rt::String& text);

  // The drawing context SetNoticeText measures with when the device screen has none: the default
  // drawing context, while the drawing layer provides none of its own.
  static inline rt::Ref<vmf::DrawContext> DefaultDrawContext;

  // ---------------------------------------------------------------- simulation step
  // One tick of the game; tickIndex counts the ticks of this engine frame from 0.
  static void StepSimulation(GameMain& scene, int32_t tickIndex);
  // The deadline check and, when the week has run out, the rollover with its month and year steps.
  static void RunWeekRollover(GameMain& scene);
  // Every building in use pays its kind's upkeep into the kind's ledger category.
  static void ChargeUpkeep();

  // Sections that later parts of the game fill; the step calls each at its place and condition.
  static void UpdateSlotTimers();
  static void CountStatistics();
  static void ReviewKindLevels();
  // True when the weekly chain raised an event (the class-2 rules are then skipped).
  static bool RunCharacterEvents();
  static void RunClass2Rules();
  static void RunFirstCountEvents();
  static void RunCategoryFlags();
  static void RunOneShotEvent();
  static void CheckStagePromotion();
  static void ScanEncounters();
  static void RunPeriodicCounter();
  static void CheckSelectedRowDeadline();
  static void RecountCategories();
  static void CheckBonusFlag();
  static void UpdateFlyers();
  // The role-row events, the walkers' own update (UpdateActors) and the group member counts.
  static void UpdateWalkers();
  static void RunGroupPass();
  static void RunConstructionPass();
  static void RunReplacement();
  static void RunKindTimers();
  static void RunLevelCountdown();
  static void RunGridReallocation();
  static void UpdateView(GameMain& scene);
  static void GrantWeekMilestones();
  // The dated events of the rollover, before and after the upkeep that runs between them.
  static void RunDatedEventsBeforeUpkeep();
  static void RunDatedEventsAfterUpkeep();
  static void UpdateSeason();
  // The event processor: one queued event per call while no menu is open.
  static void ProcessEvents(GameMain& scene);

  // Map input and world rendering.
  static void HandleInput(GameMain& scene);
  void HandleTouch();
  static void RequestRedraw();
  static void RenderTerrain(GameMain& scene, const rt::Ref<vmf::DrawContext>& g);
  static void RenderWorld(GameMain& scene, const rt::Ref<vmf::DrawContext>& g);
  static void WorldSurfaceSize(int32_t& x, int32_t& y, int32_t& width, int32_t& height);

  // ---------------------------------------------------------------- map scene
  GameMain();
  bool Start() override;
  bool Update() override;
  bool Tick(int32_t index);
  rt::String GetDescription() const;
  void SetState(int32_t state);
  // Labels the soft keys with pair `index` of SoftKeyPairs; the table has one row.
  void SetSoftKeyLabels(int32_t index);
  bool DefaultTrueA() { return DefaultTrue(); }
  bool DefaultTrueB() {
    DefaultFalse();
    return true;
  }
  void EmptyHook() {}

  static void UpdateSoftKeyLabels();
  static void SwapImage(int32_t kind, int32_t index);
  static void UpdateCameraCentre();
  static void ScrollToCameraCentre();

  rt::Array<rt::Array<int32_t>> SceneTable = vmf::JaggedArrays::Create<rt::Array<rt::Array<int32_t>>>({4, 4});
  rt::Ref<vmf::DeviceScreen> Device;
  ScreenManager* Screens = nullptr;
  int32_t TouchValue = 0;
  bool ForceSingleTick = false;
  bool AutosaveRequested = false;
  int32_t SceneState = 0;
  int32_t SceneTickCount = 0;
  rt::Ref<vmf::Float3> TouchPointA = rt::New<vmf::Float3>();
  rt::Ref<vmf::Float3> TouchPointB = rt::New<vmf::Float3>();
  rt::Ref<vmf::ObjectBuffer<rt::Object>> TouchList = rt::New<vmf::ObjectBuffer<rt::Object>>();
  rt::Array<int32_t> TouchPair = rt::Array<int32_t>(2);
  int32_t SettingValue = -1;
  // Failures the tick's guard caught and dropped.
  int32_t DroppedStepFailures = 0;
};

}  // namespace game
