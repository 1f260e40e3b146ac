// The screen kit's builders; see ScreenKit.h.
#include "kit/ScreenKit.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "lobby/AlertUI.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/files.h"

namespace kit {
namespace {

// Sets the slider from a pointer's canvas x over the track.
class SliderTrack : public eng::Behaviour {
 public:
  // Null until MakeSlider sets it; with no slider set_from returns false, so the event counts as
  // not handled.
  eng::Slider* slider = nullptr;
  SliderTrack() { has_update = false; }
  bool OnPointerDown(const eng::PointerEvent& e) override { return set_from(e.position); }
  bool OnBeginDrag(const eng::PointerEvent& e) override { return set_from(e.position); }
  bool OnDrag(const eng::PointerEvent& e) override { return set_from(e.position); }
  bool OnEndDrag(const eng::PointerEvent& e) override { return set_from(e.position); }

 private:
  // Shared by press and drag, so a tap on the track jumps the value there and a drag carries on
  // from it. Returns true when the event was taken.
  bool set_from(Vec2 p) {
    if (!slider) return false;
    Node* n = node();
    const float half = n->size.x / 2;
    // A track with no width would divide by zero below; the tap is still taken, the value stays.
    if (half <= 0) return true;
    // The track's origin is its centre, so half is added first. On a 520 wide track, local x 130
    // gives (130 + 260) / 520 = 0.75; with min 0 and max 4 the value asked for is 3. A pointer
    // past either end gives 0 or 1.
    const float t = std::clamp((n->to_local(p).x + half) / (2 * half), 0.f, 1.f);
    SetSliderValue(slider, slider->min + t * (slider->max - slider->min));
    return true;
  }
};

}  // namespace

// Null when the picture is missing, so callers must cope with an empty sprite.
eng::SpritePtr UISprite(std::string_view name) {
  const std::string key(name);
  eng::SpritePtr s = eng::Resources::find("UI/", key);
  if (!s) {
    static std::set<std::string> told;
    // insert().second is true only the first time a name comes by, which keeps a repeated lookup
    // from filling the log.
    if (told.insert(key).second) eng::log::warn("screen kit: no picture UI/" + key);
  }
  return s;
}

Node* Box(Node* parent, std::string_view name, Vec3 pos, Vec2 size) {
  Node* n = parent->create_child(std::string(name));
  n->local_position = pos;
  n->size = size;
  return n;
}

eng::ImageView* Picture(Node* parent, std::string_view name, Vec3 pos, Vec2 size, const char* sprite,
                        eng::Color tint) {
  Node* n = Box(parent, name, pos, size);
  auto* img = n->add<eng::ImageView>();
  // A null sprite name is allowed and leaves the view without a picture; no lookup, so no warning.
  if (sprite) img->sprite = UISprite(sprite);
  img->tint = tint;
  return img;
}

eng::ImageView* Panel(Node* parent, std::string_view name, Vec3 pos, Vec2 size, const char* sprite) {
  eng::ImageView* img = Picture(parent, name, pos, size, sprite);
  img->node()->raycast = true;  // a tap on the panel stays on the panel
  return img;
}

eng::Text* AddLabel(Node* n, const std::string& text, float font, eng::Color color, bool bold) {
  auto* t = n->add<eng::Text>();
  t->text = text;
  t->font_size = font;
  t->color = color;
  t->bold = bold;
  return t;
}

eng::Text* Label(Node* parent, std::string_view name, Vec3 pos, Vec2 size, const std::string& text, float font,
                 eng::Color color, bool bold, eng::TextAlign align) {
  eng::Text* t = AddLabel(Box(parent, name, pos, size), text, font, color, bold);
  t->align = align;
  return t;
}

// Picture, text and button all sit on one node. DimWhenOff relies on that: it gets the view and
// the label from the button's own node.
eng::Button* LabelButton(Node* parent, std::string_view name, Vec3 pos, Vec2 size, const char* sprite,
                         const std::string& label, float font, std::function<void()> on_click) {
  eng::ImageView* img = Picture(parent, name, pos, size, sprite);
  Node* n = img->node();
  n->raycast = true;
  if (!label.empty()) AddLabel(n, label, font, eng::Color::white(), true);
  auto* b = n->add<eng::Button>();
  b->on_click = std::move(on_click);
  return b;
}

void OffLook::Update() {
  // A switch happens in game code, after which the engine runs another
  // frame: nothing to do before then.
  eng::scheduler().wake_at_frame(eng::Engine::get().clock().frame() + 3600);
  for (Watched& w : buttons) {
    const int on = w.button->interactable ? 1 : 0;
    // shown remembers the state last painted, so the colours are written only when interactable
    // has changed.
    if (on == w.shown) continue;
    w.shown = on;
    // Back on, the picture turns plain white whatever tint it had before, so a button with a tint
    // of its own would lose it here.
    if (w.picture) w.picture->tint = on ? eng::Color::white() : eng::Color{0.55f, 0.57f, 0.62f, 0.45f};
    if (w.label) w.label->color = on ? eng::Color::white() : eng::Color{0.70f, 0.72f, 0.76f, 0.6f};
  }
}

// Null entries are skipped because Update reads the button unchecked. A button without a picture
// or a label is fine: Update tests both.
void DimWhenOff(Node* host, const std::vector<eng::Button*>& buttons) {
  auto* look = host->add<OffLook>();
  for (eng::Button* b : buttons)
    if (b) look->buttons.push_back({b, b->node()->get<eng::ImageView>(), b->node()->get<eng::Text>()});
}

// The names "Track", "Track/Fill" and "Handle" are what PartsOf looks the pieces up by later;
// rename them in both places or the slider stops following its value.
SliderParts MakeSlider(Node* parent, std::string_view name, Vec3 pos, Vec2 size, float min, float max,
                       bool whole_numbers) {
  SliderParts p;
  Node* root = Box(parent, name, pos, size);
  p.slider = root->add<eng::Slider>();
  p.slider->min = min;
  p.slider->max = max;
  p.slider->whole_numbers = whole_numbers;
  // The whole height takes the pointer; the groove drawn in it is thinner.
  p.track = Box(root, "Track", {0, 0, 0}, size);
  p.track->raycast = true;
  Picture(p.track, "Groove", {0, 0, 0}, {size.x, size.y * 0.4f}, "sliderTrack");
  p.fill = Picture(p.track, "Fill", {0, 0, 0}, {size.x, size.y * 0.4f}, "sliderFill");
  // A child of the root, not of the track. Both share a centre, so SyncSlider can use the track's
  // width for the handle's x.
  p.handle = Picture(root, "Handle", {-size.x / 2, 0, 0}, {size.y, size.y}, "sliderHandle")->node();
  p.track->add<SliderTrack>()->slider = p.slider;
  // Puts the fill and the handle where the starting value belongs.
  SyncSlider(p);
  return p;
}

void SyncSlider(const SliderParts& p) {
  if (!p.slider || !p.track) return;
  const float span = p.slider->max - p.slider->min;
  // For a range 0 to 10 and value 2.5, t is 0.25; on a 520 wide track the handle goes to -260 +
  // 130 = -130. An empty or reversed range shows as 0 instead of dividing by zero.
  const float t = span > 0 ? std::clamp((p.slider->value() - p.slider->min) / span, 0.f, 1.f) : 0.f;
  if (p.fill) p.fill->fill_amount = t;
  if (p.handle) p.handle->local_position.x = -p.track->size.x / 2 + t * p.track->size.x;
}

SliderParts PartsOf(eng::Slider* slider) {
  SliderParts p;
  if (!slider) return p;
  Node* root = slider->node();
  p.slider = slider;
  p.track = root->find("Track");
  if (Node* fill = root->find("Track/Fill")) p.fill = fill->get<eng::ImageView>();
  p.handle = root->find("Handle");
  return p;
}

// SyncSlider reads the value back from the slider, so the handle shows what set_value stored, not
// what was asked for.
void SetSliderValue(eng::Slider* slider, float value) {
  if (!slider) return;
  eng::Weak<eng::Slider> alive = slider;
  slider->set_value(value);
  if (alive) SyncSlider(PartsOf(slider));  // the change event may have closed the slider's screen
}

// Negative steps go down. A slider from 0 to 5 without whole numbers moves 0.5 a step, a tenth of
// its range.
void StepSlider(eng::Slider* slider, int steps) {
  if (!slider) return;
  const float step = slider->whole_numbers ? 1.f : (slider->max - slider->min) / 10;
  SetSliderValue(slider, slider->value() + step * static_cast<float>(steps));
}

// Rows are added to content by the caller, who then calls LayoutRows to place them and to size the
// content.
ScrollList MakeScrollList(Node* parent, std::string_view name, Vec3 pos, Vec2 size) {
  ScrollList l;
  l.viewport = Box(parent, name, pos, size);
  l.viewport->raycast = true;
  l.viewport->add<eng::RectMask>();  // the renderer clips the rows to it
  l.content = Box(l.viewport, "Content", {0, 0, 0}, size);
  // Must be a direct child of the viewport: ScrollView::scroll_to looks for the bar there.
  Node* bar = Picture(l.viewport, "Bar", {size.x / 2 - 6, 0, 0}, {8, size.y}, "scrollBar")->node();
  l.bar = bar->add<eng::Scrollbar>();
  l.viewport->add<ScrollView>()->content = l.content;
  return l;
}

// Call again after rows are added, removed, shown or hidden. With a view of 300, rows of 70 and a
// gap of 10, the row centres come to 115, 35, -45 and so on. Only y is set; x stays the caller's.
void LayoutRows(const ScrollList& l, float gap) {
  if (!l.viewport || !l.content) return;
  // A row destroyed this frame is still a child until the frame ends.
  auto laid_out = [](const Node* r) { return r->active_self() && !r->destroyed(); };
  float total = 0;
  for (size_t i = 0; i < l.content->child_count(); ++i)
    if (Node* r = l.content->child(i); laid_out(r)) total += r->size.y + (total > 0 ? gap : 0);
  const float view = l.viewport->size.y;
  // Never shorter than the viewport, so a list that fits has a max_offset of 0 and cannot be
  // scrolled.
  l.content->size = {l.viewport->size.x, std::max(total, view)};
  // From the viewport's top: at offset 0 the first row shows whole, however
  // tall the content.
  float y = view / 2;
  for (size_t i = 0; i < l.content->child_count(); ++i) {
    Node* r = l.content->child(i);
    if (!laid_out(r)) continue;
    r->local_position.y = y - r->size.y / 2;
    y -= r->size.y + gap;
  }
  // After the new content size, which max_offset reads: an offset kept from a longer list could
  // lie past the new end.
  if (auto* sv = l.viewport->get<ScrollView>()) sv->clamp();
  if (l.bar) l.bar->node()->set_active(total > view);
}

// Works from the positions LayoutRows gave, so lay out first. The row must be a direct child of
// content. A row already wholly in view leaves the offset as it is.
void ScrollIntoView(const ScrollList& l, Node* row) {
  if (!l.viewport || !l.content || !row || row->parent() != l.content) return;
  auto* sv = l.viewport->get<ScrollView>();
  if (!sv) return;
  const float half = l.viewport->size.y / 2;
  // Content's y offset puts the row's top and bottom within the viewport.
  const float top = row->local_position.y + row->size.y / 2, bottom = row->local_position.y - row->size.y / 2;
  float offset = l.content->local_position.y;
  if (top + offset > half) offset = half - top;
  // With a view of 300, a row from -165 to -235 at offset 0 ends below -150, so the offset becomes
  // -150 + 235 = 85. This test comes last, so a row taller than the view is shown by its bottom
  // edge.
  if (bottom + offset < -half) offset = -half - bottom;
  sv->scroll_to(offset);
}

// Built unseen, with the root at opacity 0 and the panel and close button at scale 0; OpenPopup
// then brings it in. Without on_close there is no close button.
PopupParts MakePopupRoot(Node* parent, std::string_view name, Vec2 panel_size, const char* panel_sprite,
                         std::function<void()> on_close) {
  PopupParts p;
  p.root = Box(parent, name, {0, 0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight});
  p.root->opacity = 0;
  eng::ImageView* dim = Picture(p.root, "Dim", {0, 0, 0}, p.root->size, "white", {0, 0, 0, 0.55f});
  p.dim = dim->node();
  p.dim->raycast = true;  // nothing under a popup takes a tap
  p.panel = Panel(p.root, "Panel", {0, 0, 0}, panel_size, panel_sprite)->node();
  p.panel->local_scale = {0, 0, 0};
  if (on_close) {
    // The button's centre lies 18 in from the panel's corner: a 640 by 340 panel gives (302, 152),
    // so the 64 wide button juts out by 14.
    const Vec3 corner{panel_size.x / 2 - 18, panel_size.y / 2 - 18, 0};
    p.closeBtn = LabelButton(p.root, "closeBtn", corner, {64, 64}, "closeButton", "", 0, std::move(on_close))->node();
    p.closeBtn->local_scale = {0, 0, 0};
  }
  return p;
}

void OpenPopup(const PopupParts& p) {
  PopupAnimation::Open(p.root, p.panel, p.closeBtn);
}

}  // namespace kit

namespace kit {

// How far the content can move up: 500 of rows in a view of 300 gives 200, and content that fits
// gives 0.
float ScrollView::max_offset() const {
  Node* view = node();
  return content && view ? std::max(0.f, content->size.y - view->size.y) : 0.f;
}

void ScrollView::scroll_to(float offset) {
  if (!content) return;
  // Offset 0 shows the first row at the top; a larger one moves the content up to reveal later
  // rows.
  content->local_position.y = std::clamp(offset, 0.f, max_offset());
  Node* view = node();
  for (size_t i = 0; view && i < view->child_count(); ++i)
    if (auto* bar = view->child(i)->get<eng::Scrollbar>()) {
      const float m = max_offset();
      // 0 at the top and 1 at the end; a list that cannot scroll stays at 0 rather than dividing
      // by zero.
      bar->value = m > 0 ? content->local_position.y / m : 0;
    }
}

bool ScrollView::OnBeginDrag(const eng::PointerEvent& e) {
  // The starting point for OnDrag, which scrolls by the difference from the last event; without it
  // the first drag would jump by a stale distance.
  last_y_ = e.position.y;
  return true;
}

bool ScrollView::OnDrag(const eng::PointerEvent& e) {
  scroll_by(e.position.y - last_y_);  // y up: dragging up shows the rows below
  last_y_ = e.position.y;
  return true;
}

bool ScrollView::OnEndDrag(const eng::PointerEvent& e) {
  // Counts any movement between the last drag event and the release.
  return OnDrag(e);
}

}  // namespace kit
