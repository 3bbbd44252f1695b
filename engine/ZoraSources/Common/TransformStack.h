// The renderer's stack of saved matrices (PushTransform, PopTransform). A saved matrix may be
// restored into either the projection or the world matrix: the stack does not record which one
// it came from.
#pragma once

#include <cstddef>
#include <vector>

namespace Vell::Detail {
[[noreturn]] void TransformStackEmpty();
} // namespace Vell::Detail

template <typename Matrix>
class TransformStack {
public:
    void Push(const Matrix& matrix) { m_saved.push_back(matrix); }

    // The last saved matrix, removed. A pop without a matching push is a fatal assertion: the
    // caller's brackets are unbalanced, and every later draw would use a wrong transform.
    Matrix Pop()
    {
        if (m_saved.empty())
            Vell::Detail::TransformStackEmpty();
        Matrix matrix = m_saved.back();
        m_saved.pop_back();
        return matrix;
    }

    bool IsEmpty() const { return m_saved.empty(); }
    std::size_t GetDepth() const { return m_saved.size(); }
    void Clear() { m_saved.clear(); }

private:
    std::vector<Matrix> m_saved;
};
