// The game state record and the map scene. The static fields of GameMain are the one record of the
// whole game that every game subsystem reads and writes by name; the instance is the map scene
// (scene id 2) whose update drives the simulation. The record's fields, their groups, types and
// initial values are listed once, in declaration order, in record_fields.inc.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "framework/base/input_stream_base.h"
#include "framework/base/random_source.h"
#include "framework/base/stream_output.h"
#include "framework/containers/float3.h"
#include "framework/containers/growable_array.h"
#include "framework/containers/jagged_arrays.h"
#include "framework/draw/balloon_label.h"
#include "framework/draw/offscreen_layer.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_layer.h"
#include "framework/media/pixel_image.h"
#include "game/app/app_manager.h"
#include "game/app/game_screen_base.h"
#include "game/app/screen_manager.h"
#include "game/state/menu_window.h"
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
  static inline rt::String& SelectionText = ProfileName;
  static inline int32_t& BuildingArrayLength = MapSpritePoolSize;
  static inline int32_t& GridRowsCapacity = BuildingPoolSize;
  static inline int32_t& GridColsCapacity = TableCCapacity;
  static inline int32_t& BuildingCapacity = BuildingKindCapacity;
  static inline int32_t& RoleCountLength = RoleCapacity;
  static inline int32_t& Capacity700 = CharacterCapacity;
  static inline rt::Array<rt::Array<int16_t>>& ConstTablesField02 = SpriteFrameRows;
  // The money placements DrawMoney compares with (0, 1 and 2, never changed).
  static inline int32_t& MoneyAlignRight = ScreenValue5624;
  static inline int32_t& MoneyAlignLeft = MenuField34;
  static inline int32_t& MoneyAlignCentre = MenuField35;
  // The ground pass clears the redraw request.
  static inline bool& GroundDirty = RedrawRequested;
  // The map interaction's names (game/build).
  static inline int32_t& GroundEditFailures = MapGridsField02;
  static inline int32_t& MapGridsStale = ProgressField63;
  static inline rt::Array<int16_t>& NeighbourValueBefore = BuildingsField18;
  static inline int32_t& MainMenuReturnState = MenuField29;
  static inline int32_t& CameraPanStartY = ViewField21;
  static inline int32_t& TableIActiveRow = TableIField07;
  static inline int32_t& MenuPaintCounter = MenuField30;
  // The kind list's entry count (menu state 17).
  static inline int16_t& UiListCount = UiTextField10;
  // The TableJ row whose character list (menu state 19 with MenuCursor not 0) names it in the footer;
  // the handlers that open such a list set it.
  static inline int32_t TableJListRow = 0;

  // The menu state as its window, and the window to show (the record keeps the number).
  static MenuWindow Menu() { return WindowOf(MenuState); }
  static void SetMenu(MenuWindow w) { MenuState = StateNumber(w); }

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
    // Set by a tap that never answers (its Answer is always false): Rand then only calls Seen.
    bool watchOnly = false;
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
  // pixels, pages of pageLines lines; the notice goes back to `returnTo`, and mode 1 opens it.
  static void SetNoticeText(const rt::String& key, MenuWindow returnTo, int32_t mode, int32_t lineUnits,
                            int32_t pageLines, const rt::String& title, int32_t x, int32_t y);
  static void ShowNotice(const rt::String& key, MenuWindow returnTo);
  static void PlaySound(int32_t mode, int32_t id);
  static void PlaySoundById(int32_t mode, int32_t id);
  static int32_t ChooseBgm();
  // Stores the event in the first free slot; false when all slots are taken (the event is lost).
  static bool QueueEvent(int32_t type, int32_t param, int32_t value);
  // A once-event: when flags[param] is 0, queues (type, param, value) and sets the flag to 1 only
  // when the event was stored, so a full queue does not lose it for the rest of the game.
  static bool RaiseOnce(const rt::Array<int16_t>& flags, int32_t type, int32_t param, int32_t value);
  static bool RaiseOnce(const rt::Array<int32_t>& flags, int32_t type, int32_t param, int32_t value);
  // The same with a flag of its own index, not the param's.
  static bool RaiseOnceAt(const rt::Array<int16_t>& flags, int32_t flag, int32_t type, int32_t param, int32_t value);
  static bool RaiseOnceAt(const rt::Array<int32_t>& flags, int32_t flag, int32_t type, int32_t param, int32_t value);
  // Hands the text to the framework log (written only while logging is on).
  static void DebugLog(const rt::String& text);

  // The drawing context SetNoticeText measures with when the device screen has none: the default
  // drawing context, while the drawing layer provides none of its own.
  static inline rt::Ref<vmf::DrawContext> DefaultDrawContext;

  // ---------------------------------------------------------------- master tables
  // Registrars: each appends one row at the table's count, derived columns after the plain ones,
  // the count last; an index failure leaves the stores made before it.
  static void AddLabel(int32_t flag, const rt::String& textKey, int32_t x, int32_t y, int32_t width);
  static void AddBuildingKind(int32_t id, const rt::String& textKey, int32_t price, int32_t unlockStage, int32_t icon,
                              int32_t upkeep, int32_t counted, int32_t spare, int32_t kindClass, int32_t spriteId,
                              int32_t upkeepCategory, int32_t width, int32_t height, int32_t footprint,
                              int32_t stageTicks, int32_t q0, int32_t q1, int32_t q2, int32_t q3);
  static void AddTableERow(int32_t kindId, int32_t points, int32_t b0, int32_t b1, int32_t b2, int32_t b3,
                           int32_t second, int32_t e0, int32_t e1, int32_t e2, int32_t e3);
  static void AddTableCRow(int32_t id, const rt::String& textKey, int32_t totalBonus, int32_t amount, int32_t k0,
                           int32_t k1, int32_t k2, int32_t k3);
  static void AddRole(int32_t id, const rt::String& textKey, int32_t grade, int32_t r0, int32_t r1, int32_t r2,
                      int32_t r3, int32_t v0, int32_t v1, int32_t v2, int32_t v3);
  static void AddCharacter(int32_t id, const rt::String& nameKey, int32_t type, int32_t value, int32_t icon,
                           int32_t body, int32_t baseValue, int8_t p0, int8_t p1, int8_t p2, int8_t p3);
  static void AddTableGRow(int32_t id, const rt::String& textKey, int32_t spare, int32_t walkerValue,
                           int32_t compositeBonus);
  static void AddParamBonus(int32_t id, const rt::String& textKey, int32_t badge, int32_t b0, int32_t b1, int32_t b2,
                            int32_t b3);
  static void AddTableIRow(int32_t id, int32_t unlock, const rt::String& textKey, int32_t unlockStage, int32_t icon,
                           int32_t target, int32_t spare, int32_t q0, int32_t q1, int32_t q2, int32_t q3,
                           const rt::String& textKey2);
  static void AddTableJRow(int32_t id, int32_t unlock, const rt::String& textKey, int32_t cappedValue, int32_t spare,
                           int32_t face, int32_t body, int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t b0,
                           int32_t b1, int32_t b2, int32_t b3, const rt::String& textKey2, const rt::String& textKey3);
  static void AddSpriteFrame(const std::array<int32_t, 15>& values);
  void AddTableLRow(int16_t kind, int16_t f1, int16_t f2, int16_t f3, int16_t f4, int16_t f5, int16_t f6, int16_t f7);
  // Registers every table from the installed data set, once per process; loads map 0 while a
  // game is running. A failing row leaves as an index failure naming table and row.
  static void InitMasterData();

  // The saved game (game/save/game_stream.cpp) and the system record (system_record.cpp). Each
  // runs on the main thread: called on another thread it is posted there and waited for. The game
  // reader fails on short data and on a count past its array, leaving the fields read so far.
  static void WriteGameData(const rt::Ref<vmf::StreamOutput>& out);
  static void ReadGameData(const rt::Ref<vmf::InputStreamBase>& in);
  // ReadGameData for data from outside: on a failure the record is put back as it was before the
  // call (from a snapshot the writer made) and the failure raised again.
  static void TryReadGameData(const rt::Ref<vmf::InputStreamBase>& in);
  // The reader of the system record never fails: a damaged record ends the read with one log line.
  static void WriteSystemData(const rt::Ref<vmf::StreamOutput>& out);
  static void ReadSystemData(const rt::Ref<vmf::InputStreamBase>& in);

  // ---------------------------------------------------------------- map and pools
  static void LoadMap(int32_t mapId);
  // The tile refresh of the map input: re-derives the decoration sprites around a tile.
  static void RefreshTerrainDecor(int32_t row, int32_t col);
  static int32_t FindFreeMapSprite();
  static int32_t AddMapSprite(int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t width, int32_t height,
                              int32_t depth, int32_t kindRow, int32_t type, int32_t row, int32_t col, int32_t drawn);
  static int32_t SpawnCharacterActor(int32_t characterRow, int32_t buildingSlot);
  static void ResetActorLinks(int32_t actor);
  static void UpdateActorLinks(int32_t actor);
  static void ResetActor(int32_t actor);
  static void SetSlotStatus(int32_t slot, int32_t type, int32_t value, int32_t duration, int32_t sprite);
  // The tiles a footprint code covers, as row and column offsets from the building's tile.
  static std::vector<std::pair<int32_t, int32_t>> FootprintOffsets(int32_t footprint);
  static int32_t PlaceBuilding(int32_t kind, int32_t row, int32_t col, int32_t mode, int32_t loading,
                               int32_t spriteTag);
  static void UpdateBuildingGeometry(int32_t slot);

  // ---------------------------------------------------------------- value functions and texts
  static void ApplyKindParamDeltas(int32_t p0, int32_t p1, int32_t p2, int32_t p3, int32_t rank, int32_t e0,
                                   int32_t e1, int32_t e2, int32_t e3, int32_t kindRow);
  static int32_t GetCappedByLevel(int32_t row);
  static rt::String FormatInt(int64_t value);
  static rt::Array<rt::String> SplitTrimmed(const rt::String& text, const rt::String& separator);
  static rt::String PadNumber(int64_t value, int32_t width);
  static int32_t IntSqrt(int32_t n);
  static int32_t ScaledDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  static int32_t PiecewiseScale(int32_t a);
  static void EmptyStep() {}

  // ---------------------------------------------------------------- tile and building queries
  // Lays (mode 0), removes (1) or tests (2) a road; modes 0 and 1 re-shape the roads around it.
  static int32_t MatchTileRule(int32_t row, int32_t col, int32_t level, int32_t mode);
  static int32_t TileCost(int32_t row, int32_t col);
  // The score of the building on the tile, or the base value when there is none.
  static int32_t GetTileBuildingInfo(int32_t row, int32_t col);
  static int32_t LevelOf(int32_t value);
  static int32_t CountHigherNeighbours(int32_t row, int32_t col);
  static void BuildItemList();
  static void ClearPreviousMenuState();
  // Cell queries for the placement checks; callers pass cells inside the playable area.
  static int32_t ClassifyTileA(int32_t row, int32_t col);
  static int32_t ClassifyTileB(int32_t row, int32_t col);
  static int32_t IsClass5BuildingAt(int32_t row, int32_t col);
  static rt::Array<int32_t> CollectTiles(int32_t row, int32_t col);
  static int32_t ComputeAdjacencyBonus(int32_t slot);
  static int32_t BuildCandidateList(int32_t slot) { return ComputeAdjacencyBonus(slot); }
  static void AddFootprintCounts(int32_t row, int32_t col, int32_t tableCId);
  static void ClassifyBuildingTile(int32_t row, int32_t col, int32_t tableCId) { AddFootprintCounts(row, col, tableCId); }
  static void SaveListPosition(MenuWindow w);
  static void RestoreListPosition(MenuWindow w);
  // Counts what lies on and around a building into BuildingScratch16 and BuildingScratch96.
  static void RebuildBuildingArrays(int32_t row, int32_t col, int32_t mode);
  static void AddGridValue(int32_t table, int32_t entry, int32_t amount);
  // The combination scan: memberships, counts by combination id, achieved flags and greetings.
  static void AllocateMapGrids();
  // Brings the kind to state 3 and adds the amount to its counter, with a ticker message.
  static void CheckBuildingState(int32_t kindId, int32_t amount);
  static void SetBuildingType(int32_t slot, int32_t kindRow);
  // World rendering: the road-neighbour test (same tile class, same band of 20) and the road
  // band index 0-4 of a cell.
  static int32_t TileIs(int32_t row, int32_t col, int32_t kind, int32_t value);
  // Inside the two-cell border ring: the cells a player may build on and the rules may read around.
  static bool InInnerArea(int32_t row, int32_t col);
  static int32_t RoadBandIndex(int32_t row, int32_t col);
  // A character's parameter with every bonus, capped at 100 (no lower bound).
  static int32_t GetCharacterParam(int32_t row, int32_t param);
  // Two parameters of one character, a = GetCharacterParam(row, first), b the same for second.
  static void GetCharacterParams(int32_t row, int32_t first, int32_t second, int32_t& a, int32_t& b);
  // The face and the body a walker is drawn with (the look override wins over both).
  static int32_t GetActorValue(int32_t walker);
  static int32_t GetActorIcon(int32_t walker);
  // The score of the match's four results (32 bits, no cap).
  static int32_t ComputeTotalScore();

  // ---------------------------------------------------------------- parameter rules
  static int32_t GetKindParam(int32_t kind, int32_t p);
  static int32_t GetKindValue(int32_t id);
  static int32_t GetLevelledValue(int32_t kind, int32_t c);
  static int32_t ComputeRank(int32_t slot);
  static int32_t CountQualifiedParams(int32_t actor, int32_t role);
  static int32_t GetCompositeValue(int32_t actor, int32_t g);
  static int32_t StepBonus(int32_t v);
  static int32_t GradeTableJValue(int32_t row, int32_t c, int32_t v);
  static rt::String GetTableGValueText(int32_t g);
  static void AddParamDeltas(int32_t d0, int32_t d1, int32_t d2, int32_t d3, int32_t e0, int32_t e1, int32_t e2,
                             int32_t e3, int32_t actor);

  // ---------------------------------------------------------------- setup steps and the profile
  static void RunSetupStep(int32_t step, int32_t cursor);
  // The setup step with the menu cursor at the top.
  static void RunSetupStepFromTop(int32_t type);
  // Copies character row 0 and its walker into the profile fields and saves; a failed save is
  // logged and shown, never raised. False when the save failed.
  static bool SaveProfileSnapshot(int32_t item);
  static bool SelectItem(int32_t item) { return SaveProfileSnapshot(item); }

  // ---------------------------------------------------------------- message log and notices
  static void PrepareMessage(GameMain& scene, const rt::String& titleKey, const rt::String& bodyKey);
  static void BuildMessageText(const rt::String& title, const rt::String& body, int32_t kind);
  static void ShowNoticeBox(const rt::String& text, MenuWindow returnTo, int32_t openAsNotice, int32_t lineWidth,
                            int32_t linesPerPage);
  static void ShowNoticeBoxWithText(const rt::String& text, MenuWindow returnTo, int32_t openAsNotice,
                                    int32_t lineWidth, int32_t linesPerPage, const rt::String& defaultText);
  static void OpenObjectMenu(int32_t walker, int32_t d0, int32_t d1, int32_t d2, int32_t d3);
  static int32_t WeightedDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

  // ---------------------------------------------------------------- walkers
  static inline int32_t& WalkArrivalReach = ActorsField59;
  static inline int32_t& CompanionPickCount = ActorPathsField21;

  // One tick of every active walker, in slot order; the clock calls it once per simulated tick.
  // An index failure ends the pass (the tick's guard catches it).
  static void UpdateActors();
  // Sections of the walker loop: boarding and alighting while the walker's timer runs (the
  // periodic update), the passer-by count of a road tile, planning (party outings, trip choice,
  // route search and departure; b is the start-of-update building index), the home upgrade and
  // the visit routine (the spot inside on admission; the presentation, the payment and the end
  // of the visit with its awards and growth on every visit tick).
  static void UpdateActorPeriodic(int32_t actor);
  static void CountPassersBy(int32_t actor, int32_t row, int32_t col);
  static void PlanActorTrip(int32_t actor, int32_t b);
  static void UpgradeActorHome(int32_t actor, int32_t b);
  static void UpdateActorEvents(int32_t actor);
  // The character of a walker that belongs to a building discovers a role drawn among those its
  // parameters, the money and the buildings around allow, or else moves up a basic role.
  static void RunActorEvents(int32_t actor);
  // The state sections of one walker: the visit and party-wait ticks, the path (waypoint arrival,
  // destination queue, final leg and path end) and the step with its walk frame.
  static void VisitTick(int32_t actor);
  static void PartyWaitTick(int32_t actor);
  static void FollowPath(int32_t actor);
  static void StepActor(int32_t actor, int32_t b);
  // Screen-space travel of state 11, the sprite placement and the anchor capture.
  static void FlyActor(int32_t actor);
  static void PlaceActorSprite(int32_t actor);
  static void CaptureActorAnchor(int32_t actor);
  // The sprite's vertical offset for the ground under the walker, 0 or negative.
  static int32_t GetEntityScreenY(int32_t actor);
  // The direction from point 1 to point 2 in whole degrees, 0 to 359 (0 for equal points).
  static int32_t DirectionAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // Whether one orthogonal step is allowed; direction codes 1 to 4 (0 none), type-2 tiles and the
  // target flag count only when 1.
  static bool CanMove(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol, int32_t type2,
                      int32_t direction, int32_t target);
  static bool CanMoveBasic(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol, int32_t type2);
  static bool CanMoveDirected(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol, int32_t type2,
                              int32_t direction);
  static bool AlwaysFalse() { return false; }
  // The way over the grid in steps (0 start = target in mode 0, -1 none); mode 1 writes it into
  // the walker's waypoints, mode 2 or more also leaves out the start building's other tiles.
  static int32_t FindGridRoute(int32_t actor, int32_t startRow, int32_t startCol, int32_t targetRow,
                               int32_t targetCol, int32_t mode, int32_t setPosition, int32_t type2);
  // The direct route between the road tiles at the start and at the destination: 1 when both
  // were found, else -1.
  static int32_t FindAdjacentRoad(int32_t actor, int32_t startRow, int32_t startCol, int32_t destRow,
                                  int32_t destCol, int32_t route, int32_t setPosition);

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
  // The encounter week: its counter, the encounter scan and the end of a value override.
  static void ScanEncounters();
  // At most one character or role encounter a week, and the repeatable counter encounter.
  static void RunEncounterScan();
  static void RunPeriodicCounter();
  static void CheckSelectedRowDeadline();
  static void RecountCategories();
  // Walkers by role id and the TableJ unlocks, one message naming the first row unlocked.
  static void CountByCategory();
  static void CheckBonusFlag();
  static void UpdateFlyers();
  // The role-row events and the walkers' own update (UpdateActors); returns the group member
  // counts of the walkers active after it, handed to the group pass.
  static rt::Array<uint8_t> UpdateWalkers();
  static void RunGroupPass(const rt::Array<uint8_t>& memberCounts);
  static void RunConstructionPass();
  static void RunReplacement();
  static void RunKindTimers();
  static void RunLevelCountdown();
  static void RunGridReallocation();
  static void UpdateView(GameMain& scene);
  static void GrantWeekMilestones();
  // Sets a one-time progress flag and counts it; false when it was already granted.
  static bool GrantProgressFlag(int32_t flag);
  // TableC rows 0 to TableCCount - 1 with a count above 0.
  static int32_t CountPresentCategories();
  // The dated events of the rollover, before and after the upkeep that runs between them.
  static void RunDatedEventsBeforeUpkeep();
  static void RunDatedEventsAfterUpkeep();
  static void UpdateSeason();
  // The event processor: one queued event per call while no menu is open; a failing rule is
  // reported and its event removed.
  void ProcessEvents();

  // Map input and world rendering.
  static void HandleInput(GameMain& scene);
  // The map-area gestures (item type 17) of the touch button layer: press 0, release 1, tap 5,
  // step 8 and pinch 12; other kinds are ignored.
  void HandleTouch(int32_t kind, const rt::Ref<vmf::TouchRegionEvent>& e);
  // Map-area events go to HandleTouch and are consumed; others take the layer's own dispatch.
  bool OnTouchEvent(const rt::Ref<rt::Object>& touchEvent) override;
  // Whether the world point lies in the widened on-screen diamond of the tile (the corners are
  // kept in TileCorners).
  bool TileContainsPoint(int32_t row, int32_t col, int32_t px, int32_t py);

  // ---------------------------------------------------------------- map edits (game/build)
  // Digs (mode 0) or fills (1) one cell, carries water into the border ring and re-derives the
  // shore pieces of the 3 x 3 block.
  static void SetWaterTile(int32_t row, int32_t col, int32_t mode);
  // Raises (mode 0) or lowers (1) the ground on the LevelGrid copy; nested 0 is the outside call,
  // which commits to HeightGrid only when no step failed.
  static void ChangeGroundLevel(int32_t row, int32_t col, int32_t mode, int32_t nested);
  // The placement status of the carried kind at the cursor: 0, 2 not level, 3 taken, 4 outside,
  // 5 at its limit.
  static int32_t CheckPlacementAtCursor();
  // The select key in placement mode and in move mode.
  static void RunPlacementAction(GameMain& scene);
  static void RunMoveAction(GameMain& scene);
  // The road lines of kind a (class 10) and the clearing tool (kind id 2).
  static void RunRoadLine(int32_t roadKind);
  static void RunClearing(GameMain& scene);
  // Makes the next world render rebuild the ground picture (a one-shot latch, GroundDirty).
  static void RequestRedraw();
  // The ground pass: every cell inside the border ring onto g's current target. A failure ends
  // the pass (logged); the redraw request is cleared and true returned either way.
  static bool RenderTerrain(GameMain& scene, const rt::Ref<vmf::DrawContext>& g);
  // The world surface's content (game/render/world_render.cpp): sky, water, the map sprites in
  // depth order, the selection marker, the footprint highlight and the overlay. A failure inside
  // ends the render early (logged); the clip is reset and true returned either way.
  static bool RenderWorld(GameMain& scene, const rt::Ref<vmf::DrawContext>& g,
                          const rt::Ref<vmf::OffscreenLayer>& layer);
  // The last layer of the world surface: cursor pass, indicators, floating objects, dust puff and
  // the centre marker. Writes LineEndRow/LineEndCol while a line is open in a placement mode.
  static void RenderOverlay(const rt::Ref<vmf::DrawContext>& g);
  // The water tiles around the view (game/render/water_pass.cpp); a water tile of a height
  // outside the five slope shapes raises the index failure.
  static void RenderWaterTiles(const rt::Ref<vmf::DrawContext>& g);
  // The painter of one shown, visible map sprite by its kind, and the faint second walker pass.
  static void PaintMapSprite(const rt::Ref<vmf::DrawContext>& g, int32_t slot);
  static void PaintTranslucentWalker(const rt::Ref<vmf::DrawContext>& g, int32_t slot);
  // The indicator pass over the map sprites (labels, value changes and pop-ups).
  static void RenderIndicators(const rt::Ref<vmf::DrawContext>& g, int32_t moneyMode);

  // ---------------------------------------------------------------- map screen (game/render)
  // The map-area touch item: type 17, id 0, registered every frame by DrawScreen.
  static constexpr int32_t kMapAreaItemType = 17;
  // Diagnostic section marker of the screen composition.
  static inline int32_t DrawTraceMarker = 0;
  // The line being laid or cleared: its start cell (set by the first tap) and the end cell the
  // overlay stores on every run while the line is open.
  static inline int32_t LineStartRow = 0, LineStartCol = 0, LineEndRow = 0, LineEndCol = 0;
  // The dust puff over a removed or moved building: frame 0 off, 1 to 9 drawn; shape and origin.
  static inline int32_t RemovalPuffFrame = 0, RemovalPuffFootprint = 0, RemovalPuffRow = 0, RemovalPuffCol = 0;
  // The selection as the information panel copied it when it (re)opened.
  static inline int32_t InfoObject = -1, InfoObjectKind = -1;
  // Per-frame draw: latches the host size, clamps the zoom (to 240 here) and composes the screen.
  // Without a context (a frame nobody sees) the steps change the state as they would and draw
  // nothing: the draw counter, the view and zoom, the menu and scroll resets, the draw order and
  // item list, the cursor fade, the information panel and the frame's menu-state memory.
  void Draw(const rt::Ref<vmf::DrawContext>& g) override;
  bool HasUnseenDraw() const override { return true; }
  void DrawUnseen() override { Draw(nullptr); }
  void DrawScreen(const rt::Ref<vmf::DrawContext>& g);
  void DrawZoomDebug(const rt::Ref<vmf::DrawContext>& g);
  // 60 when the host panel is 240 wide or less, else 75; the largest zoom is 200.
  int32_t GetMinZoom() const;
  static int32_t GetMaxZoom() { return 200; }
  rt::Array<int32_t> GetZoomRange();
  // Clamps into the zoom range and keeps the world point at the screen centre.
  void SetZoom(int32_t zoom);
  // Host size x 100 / zoom (0 at zoom 0), stored in ViewWidth / ViewHeight.
  int32_t GetViewWidth() const;
  int32_t GetViewHeight() const;
  // The world surface's size callback: the view at the smallest zoom plus one pixel; 5 and 0.
  void GetSurfaceSize(int32_t& width, int32_t& height, int32_t& a, int32_t& b) const;
  // The bottom panels, the information panel and the top bar (game/render/map_panels.cpp); the
  // information panel's state alone without a context.
  void DrawPanels(const rt::Ref<vmf::DrawContext>& g);
  // {smallest zoom, 200}, refreshed by GetZoomRange.
  rt::Array<int32_t> ZoomRange = rt::Array<int32_t>(2);
  // Gesture state of the map touch (set by the touch handling): the cursor is held by the finger,
  // frames since the press that grabbed it, a finger is down on the map.
  int32_t CursorGrabbed = 0;
  int32_t CursorFade = 0;
  int32_t TouchDown = 0;
  // While non-zero the top bar registers no touch item.
  int32_t TopBarInactive = 0;

  // ---------------------------------------------------------------- drawing kit
  // Static drawing operations on the frame's context in logical coordinates (game/render).
  // Figures: one pose row of the sprite-frame table with a face and a body; small animated figures.
  static void DrawMapObject(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t face, int32_t body,
                            int32_t pose, int32_t highlight);
  static void DrawMapObjectDefault(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t face,
                                   int32_t body, int32_t pose) {
    DrawMapObjectAt(g, x, y, face, body, pose, 0);
  }
  static void DrawMapObjectAt(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t face, int32_t body,
                              int32_t pose, int32_t highlight) {
    DrawMapObject(g, x, y, face, body, pose, highlight);
  }
  static void DrawMapObjectAtB(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t face, int32_t body,
                               int32_t pose, int32_t highlight) {
    DrawMapObjectAt(g, x, y, face, body, pose, highlight);
  }
  static void DrawAnimatedSprite(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t code, int32_t type,
                                 int32_t tick);
  // Digits of the digit sheet; the width drawn (sign and digits), -1 for the smallest int.
  static int32_t DrawDigits(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t value, int32_t style,
                            int32_t align, int32_t colourRow);
  static int32_t DrawNumber(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t value, int32_t style,
                            int32_t align, int32_t colourRow);
  static int32_t DrawNumberB(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t value, int32_t style,
                             int32_t align, int32_t colourRow);
  static int32_t DrawDigitsAt(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t value, int32_t style,
                              int32_t align) {
    return DrawDigits(g, x, y, value, style, align, 0);
  }
  static int32_t DrawNumberAt(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t value, int32_t style,
                              int32_t align) {
    return DrawNumber(g, x, y, value, style, align, 0);
  }
  static int32_t DrawNumberBAt(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t value, int32_t style,
                               int32_t align) {
    return DrawNumberB(g, x, y, value, style, align, 0);
  }
  static int32_t DrawMoney(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t value, int32_t placement,
                           int32_t colourRow, int32_t hundredsFlag, int32_t wideUnit, int32_t shift);
  static int32_t DrawMoneyBox(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t value,
                              int32_t placement, int32_t colourRow, int32_t hundredsFlag) {
    return DrawMoney(g, x, y, value, placement, colourRow, hundredsFlag, 0, 0);
  }
  // The left and right edges of what DrawMoneyBox draws at x.
  static std::pair<int32_t, int32_t> MoneyBoxSpan(int32_t x, int32_t value, int32_t placement, int32_t hundredsFlag);
  static void DrawMoneyDefault(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t value,
                               int32_t placement, int32_t colourRow, int32_t hundredsFlag, int32_t wideUnit) {
    DrawMoney(g, x, y, value, placement, colourRow, hundredsFlag, wideUnit, 0);
  }
  static void DrawMoneyPlate(const rt::Ref<vmf::DrawContext>& g, int32_t kind, int32_t x, int32_t y, int32_t value,
                             int32_t hundredsFlag);
  // Text: outlined text that leaves colour, font size and the outline settings as it found them
  // (rings -1 and spread NaN keep the current ones); kind labels; tab captions; callback items
  // through the shared text object; label strips on a plate.
  static void DrawStyledText(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t x, int32_t y,
                             int32_t width, int32_t colour, int32_t outlineColour, int32_t fontSize, int32_t anchor,
                             int32_t outlineRings, float outlineSpread);
  // A text at `anchor` that keeps to `width`: as given when it fits, else at the largest smaller size
  // (down to `smallest`) that does, at the same point, so a long text stays clear of its neighbours in
  // every language (the primary one takes no size adjustment).
  static void DrawTextWithin(const rt::Ref<vmf::DrawContext>& g, const rt::Ref<vmf::DrawAdjust>& adjust,
                             const rt::String& text, int32_t anchor, int32_t x, int32_t y, int32_t width,
                             int32_t smallest = 8);
  static void DrawKindLabel(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t index);
  static rt::String GetTabCaption(int32_t index);
  static void DrawTextItem(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t colour, int32_t anchor,
                           float x, float y, float boxWidth, float boxHeight);
  static void DrawStyledTextItem(const rt::Ref<vmf::DrawContext>& g, const rt::String& text, int32_t x, int32_t y,
                                 int32_t width, int32_t colour, int32_t outlineColour, int32_t fontSize,
                                 int32_t anchor, int32_t outlineRings, float outlineSpread);
  static void DrawLabelPlate(const rt::Ref<vmf::DrawContext>& g, int32_t cx, int32_t y, int32_t index);
  // Window pieces.
  // The title keeps to titleRoom, centred on the window (0: the window's width less its borders).
  static void DrawWindowFrame(const rt::Ref<vmf::DrawContext>& g, int32_t width, int32_t height, int32_t dy,
                              const rt::String& title, int32_t titleRoom = 0);
  static void DrawPanel(const rt::Ref<vmf::DrawContext>& g, int32_t left, int32_t top, int32_t right, int32_t bottom);
  static void DrawTab(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t index, int32_t withPlate,
                      int32_t wide);
  static void DrawTabAt(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t index) {
    DrawTab(g, x, y, index, 1, 0);
  }
  static void DrawBadge(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t shifted);
  static void DrawTypeBadge(const rt::Ref<vmf::DrawContext>& g, int32_t type, int32_t x, int32_t y);
  static void DrawPhaseIcon(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t counter, int32_t period);
  static void DrawMark(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t level);
  static void DrawScrollBar(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t height,
                            int32_t visible, int32_t top, int32_t total);
  static void DrawBar(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t t);
  // Building-kind pictures anchored on the cell at (x, y); the kind card clips to its window and
  // resets the clip to the whole target after it.
  static void DrawBuildingKindSprite(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t row);
  static void DrawKindSpriteAt(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t row) {
    DrawBuildingKindSprite(g, x, y, row);
  }
  static void DrawKindCard(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t row);
  // Map scene settings and small routines (game/build): the outline settings of outlined text
  // (extra rings, spread in pixels), the shared text object, the blinking badge, the status label.
  static void SetColorAlpha(int32_t rings, float spread);
  static rt::Ref<vmf::DrawState> GetTextObject();
  static void DrawBlinkBadge(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y);
  static void DrawStatusLabel(const rt::Ref<vmf::DrawContext>& g, int32_t x, int32_t y, int32_t v);
  static int32_t CountRoleFlags();
  // Group 2 of the settings is the scene's one value (SettingValue); the others go to the base.
  int32_t GetSetting(int32_t id) override;
  void SetSetting(int32_t id, int32_t value) override;
  // The shared text object, made on first use.
  static inline rt::Ref<vmf::DrawState> TextObject;
  // The money unit of the alternative number format; no loader fills it, so its cell draws nothing.
  static inline rt::Ref<vmf::PixelImage> MoneyUnitImage;

  // ---------------------------------------------------------------- map scene
  GameMain();
  bool Start() override;
  bool Update() override;
  bool Tick(int32_t index);
  rt::String GetDescription() const;
  void SetState(int32_t state);
  // Labels the soft keys with pair `index` of SoftKeyPairs; the table has one row.
  void SetSoftKeyLabels(int32_t index);
  // The game area: the button layer's layout size (240 x 320 before the layout exists).
  int32_t get_HostWidth() const { return ButtonLayer ? ButtonLayer->GetLayoutWidth() : 240; }
  int32_t get_HostHeight() const { return ButtonLayer ? ButtonLayer->GetLayoutHeight() : 320; }
  // The map scene holds nothing the stack must wait for: it leaves at once.
  bool OnFinish() override {
    GameScreenBase::OnFinish();
    return true;
  }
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
  // The corners of the last tile hit test: [0] the x and [1] the y of left, top, right, bottom.
  rt::Array<rt::Array<int32_t>> TouchPair = vmf::JaggedArrays::Create<rt::Array<rt::Array<int32_t>>>({2, 4});
  int32_t SettingValue = -1;
  // Failures the tick's guard caught and dropped.
  int32_t DroppedStepFailures = 0;
  // The gesture of the map area (game/build/map_touch.cpp), with the second names of the fields
  // above: the pinch accumulator, the fast-drag flag, the fling, the drag steps (newest first,
  // IntData of two ints) and the corners of the tile hit test.
  int32_t& PinchZoom = TouchValue;
  bool& FastDrag = ForceSingleTick;
  rt::Ref<vmf::Float3>& FlingVelocity = TouchPointA;
  rt::Ref<vmf::Float3>& FlingRemainder = TouchPointB;
  rt::Ref<vmf::ObjectBuffer<rt::Object>>& DragHistory = TouchList;
  rt::Array<rt::Array<int32_t>>& TileCorners = TouchPair;
  int32_t PressX = 0, PressY = 0;
  uint8_t InTapSlop = 0;
  uint8_t DragScrollEnabled = 0;
  int32_t Dragged = 0;
  int32_t TapConsumed = 0;
};

}  // namespace game
