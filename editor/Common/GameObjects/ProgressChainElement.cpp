/*
 * Registers the progress chain base and publishes its Order under the property name "Order".
 */
#include "ProgressChainElement.h"

VELL_REGISTER_CLASS(ProgressChainElement)

ProgressChainElement::ProgressChainElement() = default;

void ProgressChainElement::RegisterProperties()
{
    AddProperty("Order", &ProgressChainElement::GetOrder, &ProgressChainElement::SetOrder);
}
