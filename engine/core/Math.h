/*
 * Provides the value types for vectors, quaternions, matrices, colours and rectangles, along with
 * the scalar float helpers they build on. Short operations are defined inline, while longer ones
 * are only declared. The types own no resources and share no state, so copies are independent and
 * no call order is needed. Binary operators and static functions return new values; compound
 * assignments, the non-const index operators and the matrix setters change the object in place.
 * The clamped vector Lerps limit t through Mathf and then hand over to their LerpUnclamped.
 */
#pragma once
// Value types of the engine's 3D math. Conventions: y is up, +z is forward,
// angles in the public API are degrees, rotations are unit quaternions
// (x, y, z, w). Equality operators are exact; use the Approximately helpers
// where rounding matters.
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
// Multiply by this before calling the trigonometric functions of <cmath>, which take radians: 90
// degrees becomes about 1.5708.
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// The smallest float the processor keeps apart from zero: the smallest
// denormal, or the smallest normal value when denormals are flushed.
float Epsilon();

inline float Abs(float v) { return std::fabs(v); }
// A comparison with NaN is false, so the second argument comes back: Min(NaN, 1) is 1, but Min(1,
// NaN) is NaN. Max behaves the same way.
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline float Sqrt(float v) { return std::sqrt(v); }
// Expects lo <= hi. The lower bound is tested first, so with crossed bounds a value below lo still
// yields lo: Clamp(5, 10, 0) is 10. NaN fails both tests and passes through unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// t is held to [0, 1], so Lerp(10, 20, 1.5) gives 20. The end point is computed as a + (b - a),
// which rounding can leave slightly off b when the two differ greatly in size.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// A t outside [0, 1] extrapolates along the same line: LerpUnclamped(10, 20, 1.5) gives 25.
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// 1 for zero and above, -1 below.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
bool Approximately(float a, float b);
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);
float PingPong(float t, float length);
// Signed shortest difference from current to target, in degrees (-180, 180].
float DeltaAngle(float current, float target);
float SmoothStep(float from, float to, float t);
// Critically damped spring toward target; velocity is carried between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);
// The cast alone truncates toward zero, so the floor has to come first: -1.5 becomes -2, not -1.
// The floored value must fit in an int, since converting one that doesn't is undefined.
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
// Rounds toward positive infinity: 1.2 becomes 2 and -1.5 becomes -1. The same int range limit
// applies as for FloorToInt.
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
// Rounds half to even, as banker's rounding does.
int RoundToInt(float v);
}  // namespace Mathf

// Vector2 names Vector3 in a constructor before Vector3 is defined; a reference parameter needs no
// more than this declaration.
struct Vector3;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  // Explicit because it drops z. The widening conversion in Vector3 is implicit, as it loses
  // nothing.
  explicit constexpr Vector2(const Vector3& v);

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }
  static constexpr Vector2 Up() { return {0, 1}; }
  static constexpr Vector2 Right() { return {1, 0}; }

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  // Avoids the square root when only comparing lengths, but the limit must be squared too: (3, 4)
  // gives 25, to be tested against 5 * 5.
  float SqrMagnitude() const { return x * x + y * y; }
  Vector2 Normalized() const;
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).Magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // The tolerance is absolute and applies to each axis, not to the distance: with eps 0.1, points
  // 0.09 apart on both axes match though they are about 0.127 apart. Near 1000, neighbouring
  // floats differ by about 6e-5, so the default eps then accepts only equal values.
  static bool Approximately(Vector2 a, Vector2 b, float eps = 1e-5f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
  }

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  Vector2& operator+=(Vector2 b) { x += b.x; y += b.y; return *this; }
  Vector2& operator-=(Vector2 b) { x -= b.x; y -= b.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
  // Index 0 is x and any other index reads y; there is no range check.
  float operator[](int i) const { return i == 0 ? x : y; }
  // Returns a reference, so v[1] = 3 writes y.
  float& operator[](int i) { return i == 0 ? x : y; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // A 2-vector widens with z = 0, as UI positions do.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT(google-explicit-constructor)

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float SqrMagnitude() const { return x * x + y * y + z * z; }
  // Unit vector; the zero vector for lengths at or below 1e-5.
  Vector3 Normalized() const;
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Operand order sets the sign: Cross(Right(), Up()) is (0, 0, 1), which is Forward(), and
  // swapping the two gives Back(). Parallel inputs or a zero vector give zero, so check the length
  // before using the result as an axis.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).Magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  // Unsigned angle in degrees between the two directions.
  static float Angle(Vector3 from, Vector3 to);
  // Works per component, so the result may equal neither input: (1, 5, 0) and (2, 3, 0) give (1,
  // 3, 0). Together with Max this grows a bounding box point by point.
  static Vector3 Min(Vector3 a, Vector3 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)}; }
  static bool Approximately(Vector3 a, Vector3 b, float eps = 1e-5f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
  }

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  Vector3& operator+=(Vector3 b) { x += b.x; y += b.y; z += b.z; return *this; }
  Vector3& operator-=(Vector3 b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  friend constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  // Index 0 is x, 1 is y and any other index reads z.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

// Defined only here because it reads members of Vector3, which is incomplete until this point.
// Being constexpr makes it implicitly inline, so including the header in several sources is fine.
constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // With column vectors, w = 1 lets a matrix's translation column act on a point, and w = 0
  // cancels it for a direction.
  constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
  friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
  friend constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
  friend constexpr bool operator==(Vector4 a, Vector4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
};

struct Quaternion {
  // w starts at 1, so a default quaternion is the identity rotation; all zeros would not be a
  // rotation.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
  // Rotation by z degrees about z, then x about x, then y about y.
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
  static Quaternion AngleAxis(float angleDeg, Vector3 axis);
  // Looks along forward (+z of the result) with up as close to `up` as possible;
  // identity for a zero forward.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  // This is the conjugate, which equals the inverse only at unit length. For a quaternion of
  // length 2, q * Inverse(q) has w = 4 instead of 1, so normalize first if the length may have
  // drifted.
  static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations.
  static float Angle(Quaternion a, Quaternion b);
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
  Quaternion Normalized() const;
  // Euler angles in degrees, each in [0, 360), such that Euler(result) == *this.
  Vector3 EulerAngles() const;
  // Takes the absolute value because q and -q are the same rotation. For unit inputs the dot
  // product is the cosine of half the angle between them, so eps is not an angle: the default 1e-5
  // accepts rotations up to about 0.5 degrees apart.
  static bool Approximately(Quaternion a, Quaternion b, float eps = 1e-5f) {
    return std::fabs(Dot(a, b)) >= 1.0f - eps;
  }

  // Order matters: a * b applies b first and then a, matching the matrix convention. The product
  // of unit quaternions is a unit one up to rounding, so long chains of products drift and need
  // normalizing.
  friend Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Vector3 operator*(Quaternion q, Vector3 v);
  // Compares components, so q and -q are unequal here although they rotate alike; Approximately
  // treats them as the same.
  friend constexpr bool operator==(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
};

// 4x4 matrix acting on column vectors (p' = M * p); m[row][col].
struct Matrix4x4 {
  // A default matrix is all zeros, not the identity, and Zero() relies on that. Rows are
  // contiguous in memory, so a consumer expecting column-major data needs the transpose.
  float m[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};

  static Matrix4x4 Identity();
  static Matrix4x4 Zero() { return {}; }
  static Matrix4x4 Translate(Vector3 t);
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 Scale(Vector3 s);
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  // Perspective projection to clip space (x, y, z in [-1, 1] after the divide).
  static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  float operator()(int row, int col) const { return m[row][col]; }
  float& operator()(int row, int col) { return m[row][col]; }
  Vector4 GetRow(int r) const { return {m[r][0], m[r][1], m[r][2], m[r][3]}; }
  // For an affine matrix, column 3 holds the translation in x, y, z, because vectors multiply from
  // the right.
  Vector4 GetColumn(int c) const { return {m[0][c], m[1][c], m[2][c], m[3][c]}; }
  void SetRow(int r, Vector4 v) { m[r][0] = v.x; m[r][1] = v.y; m[r][2] = v.z; m[r][3] = v.w; }
  void SetColumn(int c, Vector4 v) { m[0][c] = v.x; m[1][c] = v.y; m[2][c] = v.z; m[3][c] = v.w; }
  // General inverse; the zero matrix when singular.
  Matrix4x4 Inverse() const;
  Matrix4x4 Transpose() const;
  float Determinant() const;
  // Full transform with the perspective divide.
  Vector3 MultiplyPoint(Vector3 p) const;
  // Affine transform (last row ignored).
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend Vector4 operator*(const Matrix4x4& a, Vector4 v);
  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

struct Color {
  // Alpha defaults to 1, so a default Color is opaque black; Clear() is the one with alpha 0.
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  // Not exactly (1, 1, 0), so an exact comparison with that colour fails.
  static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static Color Lerp(Color a, Color b, float t);
  // From 8-bit channels.
  static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    // The float divisor prevents integer division, which would turn every value below 255 into 0.
    // Dividing by 255 maps 0 to 0 and 255 to exactly 1; 51 becomes 0.2.
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  friend constexpr bool operator==(Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
};

// Stores one corner and a size, so changing x or y moves the whole rectangle and the maximum edges
// follow.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  // Turns edges into a size: (2, 3, 10, 8) gives x 2, y 3, width 8, height 5. Swapped edges are
  // not reordered and yield a negative size.
  static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }
  float XMin() const { return x; }
  float YMin() const { return y; }
  float XMax() const { return x + width; }
  float YMax() const { return y + height; }
  Vector2 Min() const { return {x, y}; }
  Vector2 Max() const { return {x + width, y + height}; }
  Vector2 Size() const { return {width, height}; }
  Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Minimum edges are inside and maximum edges outside, so a point on the border shared by two
  // adjoining rectangles belongs to just one. Rect(0, 0, 10, 10) contains (0, 0) but not (10, 5),
  // and a zero or negative width or height contains nothing.
  bool Contains(Vector2 p) const { return p.x >= XMin() && p.x < XMax() && p.y >= YMin() && p.y < YMax(); }
  friend constexpr bool operator==(Rect a, Rect b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

}  // namespace engine
