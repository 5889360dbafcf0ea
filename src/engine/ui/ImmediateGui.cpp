/*
 * Runs ImGui panels as a component of the world: a system in the layout phase calls RunFrame while
 * onGui has listeners. RunFrame feeds input, opens one window, raises onGui and renders the result
 * into ImGui's draw data. During that call `drawing` points at the context, and the functions in
 * Gui reach it through Drawing(), so they work only inside the event. The context keeps a stack of
 * open boxes and the row widths measured in the previous frame, from which flexible spaces get
 * their size.
 */
#include "engine/ui/ImmediateGui.h"

#include <imgui.h>
#include <imgui_freetype.h>
#include <imgui_internal.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/ImmediateGuiInternal.h"

namespace Engine {
namespace {

// Find and Of both use this name, so the object that one creates is the one the other looks up.
constexpr std::string_view kObjectName = "ImmediateGui";
constexpr float kFontSize = 18.0f;  ///< px

/// The panels' keys by our control names; the indices are ours, ImGui only maps its keys onto them.
constexpr std::pair<ImGuiKey, std::string_view> kKeys[] = {
    {ImGuiKey_Tab, "tab"},
    {ImGuiKey_LeftArrow, "leftArrow"},
    {ImGuiKey_RightArrow, "rightArrow"},
    {ImGuiKey_UpArrow, "upArrow"},
    {ImGuiKey_DownArrow, "downArrow"},
    {ImGuiKey_PageUp, "pageUp"},
    {ImGuiKey_PageDown, "pageDown"},
    {ImGuiKey_Home, "home"},
    {ImGuiKey_End, "end"},
    {ImGuiKey_Insert, "insert"},
    {ImGuiKey_Delete, "delete"},
    {ImGuiKey_Backspace, "backspace"},
    {ImGuiKey_Space, "space"},
    {ImGuiKey_Enter, "enter"},
    {ImGuiKey_Escape, "escape"},
    {ImGuiKey_KeyPadEnter, "numpadEnter"},
    {ImGuiKey_A, "a"},
    {ImGuiKey_C, "c"},
    {ImGuiKey_V, "v"},
    {ImGuiKey_X, "x"},
    {ImGuiKey_Y, "y"},
    {ImGuiKey_Z, "z"},
};

/// The panel being drawn; set only inside a frame.
ImmediateGui::Context* drawing = nullptr;

// Gives the Gui functions their context and turns a call outside a frame into an exception instead
// of a null dereference.
ImmediateGui::Context& Drawing() {
    if (drawing == nullptr) {
        throw std::logic_error("a debug panel drew outside ImmediateGui::onGui");
    }
    return *drawing;
}

}  // namespace

// ---- The context -----------------------------------------------------------------------------------------------

ImmediateGui::Context::Context() {
    imgui = ImGui::CreateContext();
    // CreateContext leaves an already current context in place, so this one has to be selected
    // before GetIO and the calls after it.
    ImGui::SetCurrentContext(imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // panels keep no layout on disk
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    // Tells ImGui which slot of KeysDown holds each of its keys. FeedInput fills the slots by the
    // same index into kKeys, so a key added to the table needs no other change.
    for (int i = 0; i < static_cast<int>(std::size(kKeys)); ++i) {
        io.KeyMap[kKeys[i].first] = i;
    }
    // Has to be chosen before the atlas is built, which happens at GetTexDataAsRGBA32 below; fonts
    // also have to be added before that point.
    io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    if (auto file = Fonts::Find("Inter-Regular.otf")) {
        regular = io.Fonts->AddFontFromFileTTF(file->c_str(), kFontSize);
        ImFontConfig slanted;
        // Bold italic is synthesised from the regular file, so no second font file is needed.
        slanted.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_Bold | ImGuiFreeTypeBuilderFlags_Oblique;
        boldItalic = io.Fonts->AddFontFromFileTTF(file->c_str(), kFontSize, &slanted);
    }
    // Reached when the file is missing or either load fails. Clear drops a font that did load, so
    // both pointers are set again and labels always have a font to push.
    if (regular == nullptr || boldItalic == nullptr) {
        Log::Warning("the debug panels found no Inter-Regular.otf and draw with the built-in font");
        io.Fonts->Clear();
        regular = boldItalic = io.Fonts->AddFontDefault();
    }
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    fontWidth = width;
    fontHeight = height;
    // The pixels belong to ImGui's atlas, so they are copied: four bytes a pixel, which makes
    // 524288 bytes for an atlas of 512 by 256.
    fontPixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 8.0f;
    style.FrameRounding = 4.0f;
    style.Colors[ImGuiCol_WindowBg] = ImVec4(0.063f, 0.106f, 0.176f, 0.94f);
}

ImmediateGui::Context::~Context() { ImGui::DestroyContext(imgui); }

// ---- The component ---------------------------------------------------------------------------------------------

ImmediateGui::ImmediateGui() : context(std::make_unique<Context>()) {}
ImmediateGui::~ImmediateGui() = default;

// Looks before it creates, so an existing component is reused. The new object goes into the
// persistent scene, which is also where Find searches.
ImmediateGui& ImmediateGui::Of(World& world) {
    if (auto* found = Find(world)) {
        return *found;
    }
    return world.PersistentScene().CreateObject(std::string(kObjectName)).AddComponent<ImmediateGui>();
}

// Gives null both when the object is absent and when it lacks the component.
ImmediateGui* ImmediateGui::Find(World& world) {
    auto object = world.PersistentScene().FindRoot(kObjectName);
    auto gui = object ? object->GetComponent<ImmediateGui>() : Ref<ImmediateGui>();
    return gui ? gui.Get() : nullptr;
}

void ImmediateGui::Awake() {
    // The system captures `this`, so it must be removed before the component goes; OnDestroy does
    // that.
    systemId = GetWorld().AddSystem(FramePhase::Layout, "debug interface", [this] {
        if (!onGui.Empty()) {
            RunFrame(Time::UnscaledDelta());
        } else {
            // Without listeners no frame is run, and the flag is cleared so that the last panel
            // does not count as drawn any longer.
            drawn = false;
        }
    });
}

void ImmediateGui::OnDestroy() {
    if (systemId >= 0) {
        GetWorld().RemoveSystem(systemId);
    }
}

// Copies the state of the devices into ImGui's io. It must run after the context is selected and
// before NewFrame, which reads these values. Without an input system it leaves io and the queued
// text as they are.
void ImmediateGui::FeedInput() {
    ImGuiIO& io = ImGui::GetIO();
    if (!InputSystem::HasCurrent()) {
        return;
    }
    InputSystem& input = InputSystem::Current();
    InputDevice& mouse = input.Mouse();
    if (const InputControl* position = mouse.FindControl("position")) {
        const glm::vec2 p = position->ReadVector();
        // On a screen 1080 high, a pointer at y 1000 becomes 80.
        io.MousePos = ImVec2(p.x, static_cast<float>(screenSize.y) - p.y);  // ours has y up, ImGui's down
    }
    const char* buttons[] = {"leftButton", "rightButton", "middleButton"};
    for (int i = 0; i < 3; ++i) {
        const InputControl* button = mouse.FindControl(buttons[i]);
        // A control the device lacks reads as released, so a missing button or key cannot stay
        // held.
        io.MouseDown[i] = button != nullptr && button->IsPressed();
    }
    if (const InputControl* scroll = mouse.FindControl("scroll")) {
        io.MouseWheel = scroll->ReadVector().y;
    }
    InputDevice& keyboard = input.Keyboard();
    for (int i = 0; i < static_cast<int>(std::size(kKeys)); ++i) {
        const InputControl* key = keyboard.FindControl(kKeys[i].second);
        io.KeysDown[i] = key != nullptr && key->IsPressed();
    }
    const auto held = [&keyboard](std::string_view a, std::string_view b) {
        const InputControl* left = keyboard.FindControl(a);
        const InputControl* right = keyboard.FindControl(b);
        return (left != nullptr && left->IsPressed()) || (right != nullptr && right->IsPressed());
    };
    io.KeyCtrl = held("leftCtrl", "rightCtrl");
    io.KeyShift = held("leftShift", "rightShift");
    io.KeyAlt = held("leftAlt", "rightAlt");
    for (const std::string& text : context->typed) {
        io.AddInputCharactersUTF8(text.c_str());
    }
    // Text is handed over once; without this the same letters would be entered again every frame.
    context->typed.clear();
}

// Runs one whole ImGui frame. The order matters: input before NewFrame, BeginFrame before the
// panels, and EndFrame before ImGui::End, because open groups and the disabled state belong to the
// window.
void ImmediateGui::RunFrame(float deltaTime) {
    // Tried in every frame until an input system exists, then never again, since a second
    // subscription would double each typed letter. Text that arrives between frames waits in
    // `typed` for FeedInput.
    if (!context->listening && InputSystem::HasCurrent()) {
        InputSystem::Current().onText.Add(*this, [this](std::string_view text) { context->typed.emplace_back(text); });
        context->listening = true;
    }
    ImGui::SetCurrentContext(context->imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(std::max(screenSize.x, 1)), static_cast<float>(std::max(screenSize.y, 1)));
    // ImGui expects time to pass between frames, so a delta of zero is replaced by a sixtieth of a
    // second.
    io.DeltaTime = deltaTime > 0.0f ? deltaTime : 1.0f / 60.0f;
    FeedInput();
    ImGui::NewFrame();
    context->BeginFrame();
    drawing = context.get();
    // The position applies to the window's first appearance, so a user can drag it elsewhere while
    // the program runs.
    ImGui::SetNextWindowPos(ImVec2(16.0f, 16.0f), ImGuiCond_FirstUseEver);
    ImGui::Begin("Debug", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse);
    CallLogged("a debug panel", [this] { onGui.Raise(); });
    context->EndFrame();
    ImGui::End();
    drawing = nullptr;
    ImGui::Render();
    drawn = ImGui::GetDrawData() != nullptr && ImGui::GetDrawData()->TotalVtxCount > 0;
}

// ---- Layout ----------------------------------------------------------------------------------------------------

void ImmediateGui::Context::BeginFrame() {
    boxes.clear();
    // Ids are handed out in drawing order, so a control keeps its id, and with it its focus, only
    // while the items before it stay the same in number.
    nextId = 0;
    changed = false;
    enabled = true;
    colour = glm::vec4(1.0f);
    // The widths measured in the last frame move to lastRows for FlexibleWidth to read, and `rows`
    // starts empty for this frame's measurements.
    rows.swap(lastRows);
    rows.clear();
}

void ImmediateGui::Context::EndFrame() {
    // Boxes a panel left open are closed, so the next frame starts clean.
    while (!boxes.empty()) {
        // Passing the box's own direction makes the check in EndBox succeed, so each round removes
        // a box and the loop ends.
        EndBox(boxes.back().horizontal);
    }
    // Closes the BeginDisabled that a panel left open through SetEnabled(false).
    if (!enabled) {
        ImGui::EndDisabled();
        enabled = true;
    }
}

// Must be paired with AfterItem, which pops the id pushed here. It also places the item: ImGui
// starts a new line by itself, so a horizontal box has to ask for the same line from its second
// item on.
void ImmediateGui::Context::BeforeItem() {
    if (!boxes.empty()) {
        Box& box = boxes.back();
        if (box.horizontal && box.items > 0) {
            ImGui::SameLine();
        }
        ++box.items;
    }
    ImGui::PushID(nextId++);
}

void ImmediateGui::Context::AfterItem() { ImGui::PopID(); }

void ImmediateGui::Context::BeginBox(bool horizontal, const Gui::Layout& layout) {
    BeforeItem();
    // The box takes its place in the parent like an item, but its id is dropped at once, as the
    // box stays open across other items and would upset the pairing of pushes and pops.
    ImGui::PopID();
    Box box;
    box.horizontal = horizontal;
    // Names the row from one frame to the next. It is stable as long as the panel draws the same
    // items before it.
    box.id = ImGui::GetID(reinterpret_cast<const void*>(static_cast<intptr_t>(nextId++)));
    // The width available when the box opens is the space that flexible spaces later share out.
    box.start = ImGui::GetContentRegionAvail().x;
    box.minWidth = layout.width;
    ImGui::BeginGroup();
    boxes.push_back(box);
}

void ImmediateGui::Context::EndBox(bool horizontal) {
    // Scopes end boxes from destructors, so a mismatch is logged, never thrown.
    if (boxes.empty() || boxes.back().horizontal != horizontal) {
        Log::Error("a debug panel called {} without its begin", horizontal ? "EndHorizontal" : "EndVertical");
        return;
    }
    Box box = boxes.back();
    boxes.pop_back();
    if (box.minWidth > 0.0f && ImGui::GetItemRectSize().x < box.minWidth && box.items == 0) {
        ImGui::Dummy(ImVec2(box.minWidth, 0.0f));
    }
    ImGui::EndGroup();
    if (box.horizontal) {
        // Flexible space is taken off again, or each frame would count the last share as fixed
        // content. A row 392 wide with 92 of flexible space is stored as 300.
        rows[box.id] = {ImGui::GetItemRectSize().x - box.flexUsed, box.flexCount};
    }
}

// Shares the row's free width among its flexible spaces, using last frame's measurements because
// the items still to come are unknown. With 400 available, 300 fixed, a spacing of 8 and two
// spaces, each gets (400 - 300 - 8) / 2 = 46.
float ImmediateGui::Context::FlexibleWidth() {
    if (boxes.empty() || !boxes.back().horizontal) {
        return 0.0f;
    }
    Box& box = boxes.back();
    ++box.flexCount;
    auto last = lastRows.find(box.id);
    // A row seen for the first time, or one that had no flexible space before, gets zero for one
    // frame; this also keeps the division below from a count of zero.
    if (last == lastRows.end() || last->second.flexCount == 0) {
        return 0.0f;
    }
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float free = box.start - last->second.fixedWidth - spacing;
    // Content wider than the box would give a negative share, so it stops at zero.
    const float share = std::max(0.0f, free / static_cast<float>(last->second.flexCount));
    box.flexUsed += share;
    return share;
}

// ---- Controls --------------------------------------------------------------------------------------------------

namespace Gui {
namespace {

/// Tints what is drawn between its making and its end with the global colour.
class Tint {
public:
    // Multiplies the style's text colour and leaves backgrounds and frames alone. White changes
    // nothing, so no colour is pushed, and `pushed` lets the destructor pop exactly what was
    // pushed even if the global colour changes meanwhile.
    explicit Tint(const ImmediateGui::Context& context) : pushed(context.colour != glm::vec4(1.0f)) {
        if (pushed) {
            const ImVec4 text = ImGui::GetStyle().Colors[ImGuiCol_Text];
            const glm::vec4 c = context.colour;
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(text.x * c.r, text.y * c.g, text.z * c.b, text.w * c.a));
        }
    }
    Tint(const Tint&) = delete;
    Tint& operator=(const Tint&) = delete;
    ~Tint() {
        if (pushed) {
            ImGui::PopStyleColor();
        }
    }

private:
    bool pushed;
};

/// Runs `draw` as one item of the innermost box.
template <class F>
auto Item(F&& draw) {
    ImmediateGui::Context& context = Drawing();
    context.BeforeItem();
    Tint tint(context);
    struct Pop {
        ImmediateGui::Context& context;
        ~Pop() { context.AfterItem(); }
    } pop{context};
    return draw(context);
}

// Applies to the next ImGui item only, so it is called right before the control. Expanding wins
// over a fixed width; a negative width tells ImGui to measure from the right edge.
void Width(const Layout& layout) {
    if (layout.expandWidth) {
        ImGui::SetNextItemWidth(-1.0f);
    } else if (layout.width > 0.0f) {
        ImGui::SetNextItemWidth(layout.width);
    }
}

// ImGui calls this when the edited text needs another size. Resizing may move the string's
// storage, so the buffer pointer has to be handed back, or ImGui would go on writing to the old
// one.
int InputTextResize(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

}  // namespace

void BeginHorizontal(const Layout& layout) { Drawing().BeginBox(true, layout); }
void EndHorizontal() { Drawing().EndBox(true); }
void BeginVertical(const Layout& layout) { Drawing().BeginBox(false, layout); }
void EndVertical() { Drawing().EndBox(false); }

void Space(float pixels) {
    Item([pixels](ImmediateGui::Context& context) {
        // A space runs along the direction of its box: sideways in a horizontal one, downwards in
        // a vertical one or outside any box.
        const bool across = !context.boxes.empty() && context.boxes.back().horizontal;
        ImGui::Dummy(across ? ImVec2(pixels, 0.0f) : ImVec2(0.0f, pixels));
    });
}

void FlexibleSpace() {
    Item([](ImmediateGui::Context& context) { ImGui::Dummy(ImVec2(context.FlexibleWidth(), 0.0f)); });
}

void Label(std::string_view text, Style style, const Layout& layout) {
    Item([&](ImmediateGui::Context& context) {
        // The font is pushed before measuring, because CalcTextSize uses the current one.
        ImGui::PushFont(style == Style::BoldItalic ? context.boldItalic : context.regular);
        const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
        ImGui::BeginGroup();
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
        // Pads short text to the asked width: a text of 80 in a width of 120 is followed by 40 of
        // blank. Longer text is not cut. The group makes text and padding a single item for the
        // row.
        if (layout.width > size.x) {
            ImGui::SameLine(0.0f, 0.0f);
            ImGui::Dummy(ImVec2(layout.width - size.x, 0.0f));
        }
        ImGui::EndGroup();
        ImGui::PopFont();
    });
}

void Separator(bool vertical) {
    Item([vertical](ImmediateGui::Context&) {
        ImGui::SeparatorEx(vertical ? ImGuiSeparatorFlags_Vertical : ImGuiSeparatorFlags_Horizontal);
    });
}

std::string TextField(std::string_view text, bool readOnly, const Layout& layout) {
    return Item([&](ImmediateGui::Context& context) {
        // ImGui edits in place and needs a terminated buffer, which a string_view does not
        // promise, so it works on a copy.
        std::string edited(text);
        Width(layout);
        ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackResize;
        if (readOnly) {
            flags |= ImGuiInputTextFlags_ReadOnly;
            // A transparent frame makes a read-only field look like plain text, though it can
            // still be selected and copied.
            ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
        }
        // The buffer size counts the terminator, hence one more than the capacity; beyond that
        // InputTextResize grows the string.
        if (ImGui::InputText("##field", edited.data(), edited.capacity() + 1, flags, InputTextResize, &edited) && !readOnly) {
            context.changed = true;
        }
        if (readOnly) {
            ImGui::PopStyleColor();
            return std::string(text);
        }
        return edited;
    });
}

bool Toggle(bool value, std::string_view label, const Layout& /*layout*/) {
    return Item([&](ImmediateGui::Context& context) {
        // ImGui hides what follows "##" but hashes it into the id, so a toggle with an empty label
        // still has a name of its own: "Lights" becomes "Lights##toggle" and shows as "Lights".
        const std::string shown = std::string(label) + "##toggle";
        if (ImGui::Checkbox(shown.c_str(), &value)) {
            context.changed = true;
        }
        return value;
    });
}

int Toolbar(int selected, std::span<const std::string> texts) {
    return Item([&](ImmediateGui::Context& context) {
        // The group turns the row of buttons into one item, so an enclosing horizontal box places
        // it as a whole.
        ImGui::BeginGroup();
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i > 0) {
                ImGui::SameLine();
            }
            ImGui::PushID(static_cast<int>(i));
            // Kept in a constant because a click changes `selected` before the colour is popped;
            // push and pop must agree on the same answer.
            const bool on = static_cast<int>(i) == selected;
            if (on) {
                ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyle().Colors[ImGuiCol_ButtonActive]);
            }
            // Clicking the button already chosen does not count as a change.
            if (ImGui::Button(texts[i].c_str()) && !on) {
                selected = static_cast<int>(i);
                context.changed = true;
            }
            if (on) {
                ImGui::PopStyleColor();
            }
            ImGui::PopID();
        }
        ImGui::EndGroup();
        return selected;
    });
}

int SelectionGrid(int selected, std::span<const std::string> texts, int columns) {
    return Item([&](ImmediateGui::Context& context) {
        // Zero or negative columns become one, as the remainder below must not divide by zero.
        columns = std::max(columns, 1);
        ImGui::BeginGroup();
        for (size_t i = 0; i < texts.size(); ++i) {
            // With three columns, items 0, 3 and 6 start a row and the others stay on the line of
            // the item before.
            if (i % static_cast<size_t>(columns) != 0) {
                ImGui::SameLine();
            }
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(texts[i].c_str(), static_cast<int>(i) == selected, 0, ImVec2(0.0f, 0.0f)) &&
                static_cast<int>(i) != selected) {
                selected = static_cast<int>(i);
                context.changed = true;
            }
            ImGui::PopID();
        }
        ImGui::EndGroup();
        return selected;
    });
}

// The flag stays set until the frame ends or a panel clears it. To watch a few controls alone, a
// panel can call SetChanged(false) before them and ask Changed() after.
bool Changed() { return Drawing().changed; }
void SetChanged(bool value) { Drawing().changed = value; }
bool Enabled() { return Drawing().enabled; }

void SetEnabled(bool value) {
    ImmediateGui::Context& context = Drawing();
    // Acting only on a real change keeps at most one BeginDisabled open, which is what EndFrame
    // counts on when it closes one.
    if (value == context.enabled) {
        return;
    }
    value ? ImGui::EndDisabled() : ImGui::BeginDisabled();
    context.enabled = value;
}

glm::vec4 Colour() { return Drawing().colour; }
// Takes effect from the next item, since Item reads the colour when it starts.
void SetColour(glm::vec4 value) { Drawing().colour = value; }

}  // namespace Gui

}  // namespace Engine
