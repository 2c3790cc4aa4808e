#include "fx/EngineFX.h"

#include "core/INIFile.h"

int32_t EngineFXProperties::Load(EngineFXProperties& properties, const char* name) {
    String path;
    path.Format("data/pfx/EngineFX/%s", name ? name : "");
    INIFile file;
    if (!file.Load(path.Text())) return 0;
    const char* section = "EngineFX";
    auto text = [&](const char* key) {
        const String* value = file.GetString(section, key, nullptr);
        return String(value ? value->Text() : "");
    };
    auto color = [&](const char* key) {
        const ColorValue* value = file.GetColor(section, key, nullptr);
        return value ? ColorLerpARGB(*value, *value, 0.0f) : 0u;
    };
    properties.textureName = text("textureName");
    properties.partSystemName = text("partSystemName");
    properties.powerChangeSpeed = file.GetFloat(section, "powerChangeSpeed", 0.0f);
    properties.strickColor = color("strickColor");
    properties.strickFadeK = file.GetFloat(section, "strickFadeK", 0.0f);
    properties.strickSizeScale = file.GetFloat(section, "strickSizeScale", 0.0f);
    properties.strickXSizeScale = file.GetFloat(section, "strickXSizeScale", 0.0f);
    properties.crossSizeScale = file.GetFloat(section, "crossSizeScale", 0.0f);
    properties.crossStartColor = color("crossStartColor");
    properties.crossEndColor = color("crossEndColor");
    return 1;
}

EngineFX::EngineFX() {
    SetKind(kKindEngineEffect);
}

EngineFX::~EngineFX() = default;

int32_t EngineFX::Init(EngineFX* glow, const EngineFXProperties& properties, const Vec3& size) {
    if (!glow) return 0;
    glow->m_properties = properties;
    glow->m_size = size;
    const float glowSize = size.x > size.y ? size.x : size.y;
    glow->SetBoundSphere(glowSize / 2.0f, Vec3::Zero);
    return 1;
}

int32_t EngineFX::SetPower(EngineFX* glow, float power) {
    if (!glow) return 0;
    glow->m_power = power < kMinPower ? kMinPower : (power > kMaxPower ? kMaxPower : power);
    return 1;
}

int32_t EngineFX::SetProperties(EngineFX* glow, const EngineFXProperties& properties) {
    if (!glow) return 0;
    if (!glow->m_pending) glow->m_pending = std::make_unique<EngineFXProperties>();
    *glow->m_pending = properties;
    return Init(glow, properties, glow->m_size);
}
