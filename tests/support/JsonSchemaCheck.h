/*
 * Validates a JSON value against a schema object by walking the schema's keywords one at a time
 * and returning the first failure as a path-prefixed message, or an empty string on success. The
 * public check starts at the root with the path "$". The private check recurses into properties,
 * additionalProperties, items, oneOf options and $ref targets, extending the path with ".member"
 * or "[index]". Keywords are visited in QJsonObject's key order, so a failure found earlier ends
 * the walk before a later unknown keyword is reached.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>

// Checks a JSON value against a JSON Schema, for the part of the standard the program's schema
// files use: type (one or a list), const, enum, properties, required, additionalProperties
// (false or a schema), items, minimum, maximum, oneOf, and $ref to "#/$defs/name". Any other
// keyword is an error of the schema itself, so a schema cannot quietly check less than it says.
class JsonSchemaCheck
{
public:
    // Stores the schema as the root for every later call; nothing is validated here, so a bad
    // keyword only surfaces when check walks over it.
    explicit JsonSchemaCheck(const QJsonObject &schema) : m_root(schema) {}

    // Empty when `value` matches, else where and why it does not.
    QString check(const QJsonValue &value) const { return check(value, m_root, QStringLiteral("$")); }

private:
    // Maps one JSON Schema type name to a QJsonValue test; a name outside the list matches
    // nothing, so a misspelt type makes every value fail.
    static bool hasType(const QJsonValue &value, const QString &type)
    {
        if (type == u"object")
            return value.isObject();
        if (type == u"array")
            return value.isArray();
        if (type == u"string")
            return value.isString();
        if (type == u"boolean")
            return value.isBool();
        if (type == u"null")
            return value.isNull();
        if (type == u"number")
            return value.isDouble();
        // A number counts as an integer when it has no fractional part: 3.0 passes, 3.5 fails
        // since floor(3.5) is 3.
        if (type == u"integer")
            return value.isDouble() && value.toDouble() == std::floor(value.toDouble());
        return false;
    }

    // `schema` is the subschema that applies to `value` and `at` is the path of `value`; each
    // branch below leaves `why` empty when its keyword is met.
    QString check(const QJsonValue &value, const QJsonObject &schema, const QString &at) const
    {
        for (auto it = schema.begin(); it != schema.end(); ++it) {
            const QString key = it.key();
            const QJsonValue rule = it.value();
            QString why;
            // Annotations and the definitions block carry no rule for the value; $defs is only
            // read through $ref.
            if (key == u"$schema" || key == u"$id" || key == u"title" || key == u"description" ||
                key == u"$defs") {
                continue;
            } else if (key == u"$ref") {
                // For "#/$defs/name" the sections split at '/' are "#", "$defs" and "name", so
                // section 2 onward yields the definition name.
                const QString name = rule.toString().section(u'/', 2);
                const QJsonObject target = m_root.value(QStringLiteral("$defs")).toObject().value(name).toObject();
                // A reference of any other form, a name not in $defs, or a definition that is an
                // empty object is reported as an unknown $ref.
                if (!rule.toString().startsWith(u"#/$defs/") || target.isEmpty())
                    return at + QStringLiteral(": unknown $ref ") + rule.toString();
                why = check(value, target, at);
            } else if (key == u"type") {
                // A single type string is wrapped in a one-element array so both forms go through
                // the same any-of loop.
                const QJsonArray types = rule.isArray() ? rule.toArray() : QJsonArray{rule};
                bool any = false;
                for (const QJsonValue &t : types)
                    any = any || hasType(value, t.toString());
                // The rule is wrapped in an object only because QJsonDocument holds an object or
                // an array; for ["string","null"] against 5 the message ends in
                // {"t":["string","null"]}.
                if (!any)
                    why = at + QStringLiteral(": not of type ") +
                          QString::fromUtf8(QJsonDocument(QJsonObject{{"t", rule}}).toJson(QJsonDocument::Compact));
            } else if (key == u"const") {
                if (value != rule)
                    why = at + QStringLiteral(": not the constant");
            } else if (key == u"enum") {
                if (!rule.toArray().contains(value))
                    why = at + QStringLiteral(": not one of the values");
            } else if (key == u"minimum") {
                // minimum and maximum apply to numbers only; any other value passes them.
                if (value.isDouble() && value.toDouble() < rule.toDouble())
                    why = at + QStringLiteral(": below the minimum");
            } else if (key == u"maximum") {
                if (value.isDouble() && value.toDouble() > rule.toDouble())
                    why = at + QStringLiteral(": above the maximum");
            } else if (key == u"required") {
                // Every listed name is checked without stopping, so when several are missing the
                // message names the last one; a non-object value passes.
                for (const QJsonValue &name : rule.toArray()) {
                    if (value.isObject() && !value.toObject().contains(name.toString()))
                        why = at + QStringLiteral(": lacks ") + name.toString();
                }
            } else if (key == u"properties") {
                const QJsonObject object = value.toObject();
                const QJsonObject properties = rule.toObject();
                // Only members present in the value are checked, and the first failing member ends
                // the loop; a non-object value passes.
                for (auto p = properties.begin(); value.isObject() && p != properties.end() && why.isEmpty(); ++p) {
                    if (object.contains(p.key()))
                        why = check(object.value(p.key()), p.value().toObject(), at + u'.' + p.key());
                }
            } else if (key == u"additionalProperties") {
                const QJsonObject object = value.toObject();
                // Members named in the sibling properties keyword of this same schema are exempt;
                // with no properties keyword every member counts as additional.
                const QJsonObject properties = schema.value(QStringLiteral("properties")).toObject();
                for (auto p = object.begin(); value.isObject() && p != object.end() && why.isEmpty(); ++p) {
                    if (properties.contains(p.key()))
                        continue;
                    // true allows any extra member, false rejects the first one found, and an
                    // object is a schema each extra member must meet.
                    if (rule.isBool())
                        why = rule.toBool() ? QString() : at + QStringLiteral(": unexpected member ") + p.key();
                    else
                        why = check(p.value(), rule.toObject(), at + u'.' + p.key());
                }
            } else if (key == u"items") {
                const QJsonArray items = value.toArray();
                // Each element is checked against the one items schema, giving paths such as
                // $.list[2]; the first failing element stops the loop.
                for (qsizetype i = 0; value.isArray() && i < items.size() && why.isEmpty(); ++i)
                    why = check(items.at(i), rule.toObject(), at + QStringLiteral("[%1]").arg(i));
            } else if (key == u"oneOf") {
                int matches = 0;
                QStringList reasons;
                // All options are tried even after a match, because both zero and two matches
                // fail; the reasons of all options are joined into the message, with an empty
                // entry for each option that matched.
                for (const QJsonValue &option : rule.toArray()) {
                    const QString r = check(value, option.toObject(), at);
                    matches += r.isEmpty() ? 1 : 0;
                    reasons << r;
                }
                if (matches != 1)
                    why = at + QStringLiteral(": matches %1 of oneOf (%2)").arg(matches).arg(reasons.join(QStringLiteral("; ")));
            } else {
                return at + QStringLiteral(": the checker does not know the keyword ") + key;
            }
            if (!why.isEmpty())
                return why;
        }
        // Reached only when every keyword of this schema passed.
        return {};
    }

    // Every $ref is resolved against this object's $defs, never against the nested subschema it
    // appears in.
    QJsonObject m_root;
};
