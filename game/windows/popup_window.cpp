/*
 * Builds the popup windows, sets them up by Kind when they start, places and draws them, and turns
 * touches and numbered settings into menu state. A creator fills in text and choices, Start adds
 * what the kind needs, and Paint works out the position before it hands over to DrawContent.
 * Touches enter through OnTouchEvent, which passes them to the mini-map or to the build menu's
 * tabs. Selection and PageTop belong to the window, while ListUpdate mirrors them into the
 * GameMain list fields that menu::PageRows also uses, so the two sides have to be changed
 * together.
 */
#include "game/windows/popup_window.h"

#include <string>

#include "framework/app/app_core.h"
#include "framework/app/log.h"
#include "framework/base/string_util.h"
#include "framework/containers/hit_test.h"
#include "framework/draw/draw_context.h"
#include "framework/input/device_screen.h"
#include "framework/input/touch_region.h"
#include "game/app/screen_manager.h"
#include "game/app/item_pool.h"
#include "game/app/touch_button_layer.h"
#include "game/state/game_main.h"
#include "game/state/state_text.h"
#include "runtime/exceptions.h"

namespace game {

using G = GameMain;

// One row a kind, indexed directly by Kind in Paint, IsModal and Start. It has 13 rows, so Kind
// must lie in 0 to 12, and a new kind needs its row here at the matching place.
const rt::Array<rt::Array<int32_t>> PopupWindow::KindTable = {
    {0, 0, 13, 0},
    {0, 3, 13, 0},
    {0, 0, 13, 0},
    // The system menu's button windows are modal: closing the chain finishes every modal window.
    {0, 3, 13, 1},
    {0, 3, 13, 1},
    {0, 3, 13, 0},
    {0, 3, 13, 0},
    {0, 3, 13, 0},
    {0, 0, 13, 0},
    {0, 0, 13, 0},
    {0, 0, 13, 0},
    {0, 0, 13, 0},
    {0, 3, 13, 0},
};

// Settings rows: the setting group of each row (vibration, speed, music, sound effects, money display,
// orientation) and the number of values of each (off and five levels for the two volumes).
const rt::Array<int32_t> PopupWindow::EntryValuesA = {0x60000, 0x70000, 0x80000, 0x90000, 0xA0000, 0xB0000};
// Runs parallel to EntryValuesA: the third entry, 6, belongs to group 0x80000. Both arrays have to
// keep the same order and length.
const rt::Array<int32_t> PopupWindow::EntryValuesB = {2, 2, 6, 6, 2, 2};
// Rows shown inverted.
const rt::Array<bool> PopupWindow::EntryFlags = {true, true, false, false, false, false};
// Off and five levels for the two volumes; the first two rows keep no value.
const rt::Array<int32_t> PopupWindow::SoundLevelCounts = {1, 1, 6, 6};

// Shared by the three constructors so that they start from the same state. It leaves Kind and the
// offsets alone; the constructors set those afterwards.
void PopupWindow::Construct() {
  TouchPoint = rt::New<vmf::Float3>();
  TouchPointB = rt::New<vmf::Float3>();
  TouchTrail = rt::New<vmf::ObjectBuffer<rt::Object>>();
  LastMenuState = -1;
  Tag = -1;
  Result = -1;
  Selection = 0;
  SuppressDraw = true;
}

PopupWindow::PopupWindow() : GameScreenBase(4) { Construct(); }

PopupWindow::PopupWindow(int32_t kind) : GameScreenBase(4) {
  Construct();
  Kind = kind;
}

// Init sets both offsets back to 0, and Start calls Init for KindSave, so a position given here
// doesn't last for that kind.
PopupWindow::PopupWindow(int32_t kind, int32_t x, int32_t y) : GameScreenBase(4) {
  Construct();
  Kind = kind;
  OffsetX = x;
  OffsetY = y;
}

// The window is only built here; Start still has to run before App, Device and Stack are set.
rt::Ref<PopupWindow> PopupWindow::Create(const rt::String& text, const rt::String& options) {
  auto window = rt::New<PopupWindow>();
  window->Kind = KindMessage;
  window->Init(text, options);
  return window;
}

// Builds with the default label first and then swaps the choices in, so a null or empty array
// leaves a window with that one label and not one without choices.
rt::Ref<PopupWindow> PopupWindow::Create(const rt::String& text, const rt::Array<rt::String>& options) {
  auto window = Create(text, rt::String::Empty());
  if (!options.IsNull() && options.Length() > 0) window->Options = options;
  return window;
}

rt::Ref<PopupWindow> PopupWindow::Show(const rt::String& text) { return Create(text, rt::String::Empty()); }

rt::Ref<PopupWindow> PopupWindow::CreateWithSelection(const rt::String& text, const rt::String& options,
                                                      int32_t selection) {
  auto window = Create(text, options);
  // Set after Create, because Init puts Selection back to 0. The value isn't checked against the
  // number of choices.
  window->Selection = selection;
  return window;
}

rt::Ref<PopupWindow> PopupWindow::CreateWithSelection(const rt::String& text, const rt::Array<rt::String>& options,
                                                      int32_t selection) {
  auto window = Create(text, options);
  window->Selection = selection;
  return window;
}

rt::Ref<PopupWindow> PopupWindow::CreateKind2(const rt::String& text) {
  auto window = Create(text, game::Text(texts::WindowYesNoOptions));
  // Create has set KindMessage, so the kind is changed last. Start has no case for this kind and
  // leaves the two choices as they are.
  window->Kind = KindStoreMessage;
  return window;
}

rt::Ref<PopupWindow> PopupWindow::CreateCountdown(int32_t frames) {
  auto window = rt::New<PopupWindow>(KindCountdown);
  window->Delay = frames;
  return window;
}

// Skips Init, so Message and Options are not filled. The text is kept twice: cut at the separator
// in ToastLines, and whole in the text box.
rt::Ref<PopupWindow> PopupWindow::CreateToast(const rt::String& text) {
  auto window = rt::New<PopupWindow>();
  window->Kind = KindToast;
  window->OffsetX = window->OffsetY = 0;
  window->Selection = 0;
  window->ToastLines = vmf::StringUtil::Split(text, game::Text(texts::WindowOptionSeparator));
  window->ToastLine = 0;
  auto box = vmf::TextBox::Create();
  box->SetBoxSize(172, 60);
  box->SetScrollSpeed(3000);
  box->SetColor(vmf::DrawContext::PackRgb(7, 7, 7));
  box->SetLineSpacing(4);
  box->SetText(text);
  window->Text = box;
  return window;
}

void PopupWindow::Init(const rt::String& text, const rt::String& options) {
  OffsetX = OffsetY = 0;
  Selection = 0;
  Message = text;
  // Null is tested before the length is asked for. Either way the window falls back to the default
  // label, so callers pass an empty string to mean a plain acknowledgement.
  const rt::String source = options.IsNull() || options.Length() == 0 ? game::Text(texts::WindowDefaultLabel) : options;
  Options = vmf::StringUtil::Split(source, game::Text(texts::WindowOptionSeparator));
}

// The array can't grow in place, so each call builds one a place longer and copies the rows over.
// Starting from null, ids 6 and 0 give {{6, 1}, {0, 1}}: the order of the calls is the order of
// the buttons.
void PopupWindow::AddButton(int32_t id, bool enabled) {
  const int32_t n = Buttons.IsNull() ? 0 : Buttons.Length();
  rt::Array<rt::Array<int32_t>> longer(n + 1);
  for (int32_t i = 0; i < n; ++i) longer[i] = Buttons[i];
  longer[n] = rt::Array<int32_t>({id, enabled ? 1 : 0});
  Buttons = longer;
}

// The base class starts first, then the shared objects are fetched, because the cases below read
// App. What a kind needs beyond its creator's work is added here.
bool PopupWindow::Start() {
  GameScreenBase::Start();
  App = AppManager::Instance();
  Device = vmf::DeviceScreen::get_Instance();
  Stack = ScreenManager::Instance();
  if (Device) Device->PostFrameSync();
  AnimPhase = 0;
  switch (Kind) {
    case KindButtonsTwo:
      // Begins with an empty list, so starting the window again still gives two buttons.
      Buttons = rt::Array<rt::Array<int32_t>>(0);
      AddButton(6, true);
      AddButton(0, true);
      break;
    case KindButtonsFive:
      for (int32_t id = 1; id <= 5; ++id) AddButton(id, true);
      break;
    case KindReader: {
      auto box = vmf::TextBox::Create();
      box->SetBoxSize(146, 124);
      box->SetLineSpacing(6);
      box->SetColor(vmf::DrawContext::PackRgb(30, 30, 30));
      // ListIndex has to be set to a valid place in TextList before the window starts. The text
      // goes in before the scroll begins.
      box->SetText(App->TextList[ListIndex]);
      box->StartScroll();
      Text = box;
      break;
    }
    case KindSave:
      // The constructors that take a kind set no text, so this kind gets its message here.
      Init(game::Text(texts::WindowSavingText), rt::String::Empty());
      break;
    case KindMenu:
      if (G::Menu() == MenuWindow::kReserved9) Value = App->Game->Ints[3];
      break;
    case KindChoice:
      SetSoftKeys(AppManager::Texts[KindTable[KindChoice][LeftSoftKeyLabel]],
                  AppManager::Texts[KindTable[KindChoice][RightSoftKeyLabel]], nullptr, nullptr);
      AddButton(7, true);
      AddButton(8, true);
      AddButton(9, true);
      break;
    default:
      break;
  }
  return true;
}

// The width and height that Paint, HandleMiniMap and MoveCameraTo all measure from. They have to
// share one source, or touches would miss what is drawn.
int32_t PopupWindow::HostWidth() const { return ButtonLayer ? ButtonLayer->GetLayoutWidth() : ContentWidth; }
int32_t PopupWindow::HostHeight() const { return ButtonLayer ? ButtonLayer->GetLayoutHeight() : ContentHeight; }

void PopupWindow::Paint(const rt::Ref<vmf::DrawContext>& g) {
  DrawTick(g);
  int32_t x = OffsetX, y = OffsetY;
  // PaintStep keeps the last stage reached. If drawing throws, 1080 means that the position was
  // done and DrawContent had begun.
  PaintStep = 1010;
  const rt::Array<int32_t>& row = KindTable[Kind];
  // Falls back to Peek, here and for the app below, so a window painted before Start has filled
  // its members still finds both.
  ScreenManager* stack = Stack ? Stack : ScreenManager::Peek();
  const rt::Ref<vmf::Scene> bottom = stack && stack->get_Count() > 0 ? stack->GetScene(0) : nullptr;
  const rt::Ref<AppManager> app = App ? App : AppManager::Peek();
  if (bottom && app && app->MapScreen && bottom.Get() == static_cast<vmf::Scene*>(app->MapScreen.Get()))
    y += row[MapOffsetY];
  PaintStep = 1011;
  const int32_t w = HostWidth(), h = HostHeight();
  if (w > ContentWidth || h > ContentWidth) {
    PaintStep = 1015;
    const int32_t bottomId = bottom ? bottom->get_Id() : -1;
    PaintStep = 1020;
    // A modal window over the scene with id 2 keeps its own offset. Other windows are centred: a
    // host 80 units wider than the content moves it 40 to the right.
    if (!(bottomId == 2 && IsModal())) {
      x += (w - ContentWidth) / 2;
      y += (h - ContentHeight) / 2;
    }
    PaintStep = 1030;
  }
  PaintStep = 1040;
  const rt::Ref<vmf::AppCore> core = vmf::AppCore::get_Instance();
  if (core) {
    const rt::String model = core->GetSystemProperty(rt::String(kLandscapePropertyKey));
    const bool exempt = !model.IsNull() && model.IndexOf(rt::String(kLandscapeExempt)) >= 0;
    // Landscape takes 3 off again for kinds whose row holds 3. Over the map that cancels the shift
    // added above; over another scene the window ends 3 higher.
    if (!exempt && vmf::AppCore::IsLandscape() && row[MapOffsetY] == 3) y -= 3;
  }
  PaintStep = 1070;
  g->Translate(static_cast<float>(x), static_cast<float>(y));
  PaintStep = 1080;
  try {
    DrawContent(g);
  } catch (...) {
    // The origin is put back on the failing path too, or whatever draws next would be shifted by
    // this window's position.
    g->Translate(0, 0);
    throw;
  }
  g->Translate(0, 0);
}

bool PopupWindow::IsModal() const { return KindTable[Kind][Modal] == 1; }

bool PopupWindow::IsMenuBlocking() const { return Kind == KindMenu && G::InputBlocked != 0; }

int32_t PopupWindow::GetSetting(int32_t id, int32_t extra) {
  // The upper 16 bits name the group and the lower 16 are dropped, so 0x60003 is treated as
  // 0x60000. The base class receives the group and not the full id.
  const int32_t group = static_cast<int32_t>(static_cast<uint32_t>(id) & 0xFFFF0000u);
  switch (group) {
    case GroupTapKey: return 0;
    case GroupSelection: return Selection;
    case GroupPageTop: return PageTop;
    case GroupTab: return G::MenuField13;
    case GroupMenuField16: return G::MenuField16;
    case GroupMenuField21: return G::MenuField21;
    case GroupEventsField06: return G::EventsField06;
    case GroupListTop: return G::ListTop;
    default: return GameScreenBase::GetSetting(group, extra);
  }
}

// Must run after each change of Selection or PageTop. In the build menu a page step counts for two
// entries: Selection 5 with PageTop 1 leaves t = 3, so ListTop is 1 and ListCursor is 1. Elsewhere
// the cursor is the distance from the page top: Selection 9 with PageTop 6 gives cursor 3, and the
// two fields add up to the selection again, as in menu::PageRows.
void PopupWindow::ListUpdate() {
  if (G::Menu() == MenuWindow::kBuildMenu) {
    G::MenuField14 = 1;
    const int32_t t = Selection - 2 * PageTop;
    G::ListTop = t % 2;
    G::ListCursor = t / 2;
    G::MenuCursor = PageTop;
  } else {
    G::ListCursor = Selection - PageTop;
    G::MenuField14 = PageTop;
  }
}

void PopupWindow::SetSetting(int32_t id, int32_t value) {
  const int32_t group = static_cast<int32_t>(static_cast<uint32_t>(id) & 0xFFFF0000u);
  switch (group) {
    case GroupTapKey: {
      const rt::Ref<vmf::DeviceScreen> device = CurrentDevice();
      // The value is a bit number, so 6 taps key 64. Values outside 0 to 31 are ignored because
      // such a shift is undefined, and the unsigned 1 lets bit 31 be reached.
      if (device && value >= 0 && value < 32) device->TapKey(static_cast<int32_t>(1u << value));
      return;
    }
    case GroupSelection:
      Selection = value;
      // A message window's choice stays its own. Mirroring it would move the cursor of the menu
      // list that shares those fields.
      if (Kind != KindMessage) ListUpdate();
      return;
    case GroupPageTop:
      PageTop = value;
      ListUpdate();
      return;
    case GroupTab: G::MenuField13 = value; return;
    case GroupMenuField16:
      // Unlike the other groups, a write here also clears MenuField17 and closes the menu.
      G::MenuField16 = value;
      G::MenuField17 = 0;
      G::SetMenu(MenuWindow::kNone);
      return;
    case GroupMenuField21: G::MenuField21 = value; return;
    case GroupEventsField06: G::EventsField06 = value; return;
    case GroupListTop: G::ListTop = value; return;
    default: GameScreenBase::SetSetting(group, value);
  }
}

bool PopupWindow::OnTouchEvent(const rt::Ref<rt::Object>& touchEvent) {
  const auto e = touchEvent.As<vmf::TouchRegionEvent>();
  if (!e || !e->Region) return true;
  // The mini-map is served in any menu state, so it is tested before the check for the build menu.
  if (e->Region->Type == ItemMiniMap) {
    HandleMiniMap(e->Type, e->X, e->Y, e->DX, e->DY);
    return false;
  }
  if (G::Menu() != MenuWindow::kBuildMenu) return true;
  return TouchCatalogue(e);
}

// Reduces both ways of changing tab to a signed step: an arrow gives -1 or 1, and a tab gives its
// distance from the current one. One piece of code below then does the switch.
bool PopupWindow::TouchCatalogue(const rt::Ref<vmf::TouchRegionEvent>& e) {
  const rt::Ref<vmf::TouchRegion>& item = e->Region;
  const auto layer = ButtonLayer.As<TouchButtonLayer>();
  int32_t step = 0;
  if (item->Type == ItemTabArrow) {
    if (e->Type != 5) return true;
    const bool previous = item->Id == TabArrowPrevious;
    if (layer) {
      // The arrow's press effect is the button-piece kind its piece data is made for, at the drawn
      // sprite (the touch area reaches past it).
      auto effect = TouchButtonLayer::SpawnEffect(layer, PoolItem::kButtonPiece, static_cast<float>(item->AnchorX),
                                                  static_cast<float>(item->AnchorY), previous ? 2 : 3, item);
      if (effect) effect->VelocityX = previous ? -10.0f : 10.0f;
    }
    step = previous ? -1 : 1;
  } else if (item->Type == ItemTab && (static_cast<uint32_t>(item->Id) & 0xFFFF0000u) == GroupTab) {
    if (e->Type != 1 && e->Type != 2) return false;
    step = (item->Id & 0xFFFF) - G::MenuField13;
    // Touching the open tab changes nothing, so its selection and page aren't reset.
    if (step == 0) return false;
  } else {
    return true;
  }
  // Adding 3 keeps the sum from going negative, since % keeps the sign in C++. From tab 0 a step
  // of -1 gives 2, and from tab 2 a step of 1 gives 0.
  G::MenuField13 = (step + G::MenuField13 + 3) % 3;
  G::ListTop = G::ListCursor = G::MenuCursor = 0;
  PageTop = 0;
  Selection = 0;
  if (layer) {
    // Looked up after MenuField13 has changed, so the flash lies on the newly opened tab.
    const rt::Ref<vmf::TouchRegion> tab = layer->FindByKey(ItemTab, GroupTab | G::MenuField13);
    if (tab)
      // The plain flash carries no data: it is the popup flash, the tab's own size, laid over the
      // drawn tab (its touch area reaches 30 units above it).
      TouchButtonLayer::SpawnEffect(layer, PoolItem::kPopupFlash, static_cast<float>(tab->AnchorX),
                                    static_cast<float>(tab->AnchorY), -1, tab);
  }
  return false;
}

// Follows one touch from press to release. The press (0) records whether it began inside the frame
// that marks the visible part, a move (8) drags only if it did, and event 5 acts only if no drag
// took place.
void PopupWindow::HandleMiniMap(int32_t kind, int32_t x, int32_t y, int32_t dx, int32_t dy) {
  const int32_t w = HostWidth(), h = HostHeight();
  const int32_t z = G::ZoomPercent, r = G::MapRows, c = G::MapCols;
  switch (kind) {
    case 0: {
      MiniMapDragging = 0;
      TouchTrail = nullptr;
      TouchPoint = rt::New<vmf::Float3>(0.0f, 0.0f, 0.0f);
      MiniMapTouch = true;
      MiniMapHit = false;
      const int32_t left = w / 2 + 4 * c - (4 * r + 4 * c) / 2 + G::ScrollX / 7 - 2;
      const int32_t top = G::ScrollY / 7 + h / 2 - 60;
      // The mini-map is a seventh of the map's size, and a lower zoom shows more of it: 240 wide
      // at 50 percent gives 480 / 7 = 68. A zoom of 0 gives an empty frame and avoids dividing by
      // zero.
      const int32_t vw = z == 0 ? 0 : (w * 100 / z) / 7;
      const int32_t vh = z == 0 ? 0 : (h * 100 / z) / 7;
      if (vmf::HitTest::PointInRectInt(x, y, left, top, vw, vh)) MiniMapHit = true;
      return;
    }
    case 1:
      MiniMapHit = false;
      MiniMapDragging = 0;
      return;
    case 5:
      if (MiniMapDragging != 0) return;
      if (MiniMapHit) {
        const rt::Ref<vmf::DeviceScreen> device = CurrentDevice();
        if (device) device->TapKey(vmf::DeviceScreen::kKeySelect);
      } else {
        MoveCameraTo(x, y);
      }
      return;
    case 8:
      if (!MiniMapHit) return;
      // A shift of more than 1 unit on either axis starts the drag, so a slightly unsteady tap
      // stays a tap. Once started, single-unit moves count as well.
      if (dx > 1 || dx < -1 || dy > 1 || dy < -1) MiniMapDragging = 1;
      if (MiniMapDragging != 1) return;
      if (dx == 0 && dy == 0) return;
      MoveCameraTo(x, y);
      return;
    default:
      return;
  }
}

// Turns a mini-map point back into map units, 7 for each unit touched. With width 240 and 30 rows
// and columns, the middle of the window gives 120 * 7 - 826 = 14 for x and 420 for y. Nothing is
// clamped here.
void PopupWindow::MoveCameraTo(int32_t px, int32_t py) {
  const int32_t w = HostWidth(), h = HostHeight(), r = G::MapRows, c = G::MapCols;
  G::CameraCentreX = (px - w / 2 + 120 - 4 * c + (4 * r + 4 * c) / 2) * 7 - 826;
  G::CameraCentreY = (py - h / 2) * 7 + 420;
}

rt::String PopupWindow::ToString() const { return rt::String(kToStringHead) + rt::String::FromUtf8(std::to_string(Kind)); }

void PopupWindow::Log(const rt::String& text) { vmf::Log::Print(text); }

rt::Ref<vmf::TextStyle> PopupWindow::CopyTextStyle(const rt::Ref<vmf::DrawContext>& g) { return g->GetStyle(nullptr); }
rt::Ref<vmf::TextStyle> PopupWindow::CopyTextStyleB(const rt::Ref<vmf::DrawContext>& g) {
  return g->GetStyle(nullptr);
}

// The array is built anew on each call. A label's place is its index, so the order must stay.
rt::Array<rt::String> PopupWindow::LabelTexts() {
  return rt::Array<rt::String>({game::Text(texts::WindowLabel0), game::Text(texts::WindowLabel1),
                                game::Text(texts::WindowLabel2), game::Text(texts::WindowLabel3),
                                game::Text(texts::WindowLabel4), game::Text(texts::WindowLabel5),
                                game::Text(texts::WindowLabel6), game::Text(texts::WindowLabel7),
                                game::Text(texts::WindowLabel8), game::Text(texts::WindowLabel9)});
}

// Same row order as EntryValuesA and EntryValuesB.
rt::Array<rt::String> PopupWindow::EntryLabels() {
  return rt::Array<rt::String>({game::Text(texts::WindowEntry0), game::Text(texts::WindowEntry1),
                                game::Text(texts::WindowEntry2), game::Text(texts::WindowEntry3),
                                game::Text(texts::WindowEntry4), game::Text(texts::WindowEntry5)});
}

// The two volume rows are empty arrays because their values are levels without names. Check the
// length before indexing: the rows with two names are those with 2 in EntryValuesB.
rt::Array<rt::Array<rt::String>> PopupWindow::EntrySubLabels() {
  auto two = [](texts::Key a, texts::Key b) { return rt::Array<rt::String>({game::Text(a), game::Text(b)}); };
  return rt::Array<rt::Array<rt::String>>({two(texts::WindowEntry0A, texts::WindowEntry0B),
                                           two(texts::WindowEntry1A, texts::WindowEntry1B),
                                           rt::Array<rt::String>(0), rt::Array<rt::String>(0),
                                           two(texts::WindowEntry4A, texts::WindowEntry4B),
                                           two(texts::WindowEntry5A, texts::WindowEntry5B)});
}

}  // namespace game
