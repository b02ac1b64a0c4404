<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>UserLoginWidget</name>
    <message>
        <source>ServerConfEqpoEfqw</source>
        <translation>Server Configuration</translation>
    </message>
</context>
</TS>
